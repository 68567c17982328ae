#include "toolkit/gtk_host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "toolkit/text_encoding.h"

namespace {

// Compact widgets so that controls fit the rectangles of their declaration.
const char kDialogCss[] =
    ".vq-dialog, .vq-dialog * { font-family: \"Liberation Sans\", Arial, Sans; font-size: 8pt; }\n"
    ".vq-dialog button { padding: 1px 4px; min-height: 0; min-width: 0; }\n"
    ".vq-dialog entry { padding: 1px 3px; min-height: 0; }\n"
    ".vq-dialog checkbutton, .vq-dialog radiobutton { padding: 0; min-height: 0; }\n"
    ".vq-dialog .vq-spin button { padding: 0; font-size: 6pt; }\n"
    ".vq-notice { border: 1px solid black; padding: 12px 24px; }\n"
    // Column headings are read like labels. Many themes paint them half-way between the text
    // and the base colour, which at this size reads as a disabled control; they keep the
    // theme's own colours for an unfocused window and a disabled list.
    ".vq-dialog treeview.view header button { color: @theme_fg_color; }\n"
    ".vq-dialog treeview.view header button:backdrop { color: @theme_unfocused_fg_color; }\n"
    ".vq-dialog treeview.view header button:disabled { color: @insensitive_fg_color; }\n"
    // The theme's background of windows is the desktop's menu and dialog face colour; the
    // menus of GTK themes are often painted in the white of text fields instead.
    ".vq-dialog textview.vq-menu-background, .vq-dialog textview.vq-menu-background text {"
    " background-color: @theme_bg_color; }\n";

// The game's own texts are 8-bit Latin-1 (its outline font has the glyphs 128..254 of that
// code page) and its translations UTF-8; GTK works in UTF-8. These convert between the two.
std::string utf8(const std::string& text) {
  return utf8OfGameText(text);
}

// Characters beyond Latin-1 become '?'.
std::string latin1(const char* text) {
  gchar* converted =
      g_convert_with_fallback(text, -1, "ISO-8859-1", "UTF-8", "?", nullptr, nullptr, nullptr);
  std::string result = converted ? converted : "";
  g_free(converted);
  return result;
}

void installCss() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kDialogCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

// A dialog whose font is not the common one gets a class that sets its size, for the window
// and everything in it.
void useFontPoints(GtkWidget* window, int points) {
  if (points == kDialogFontPoints) return;
  static std::set<int> installed;
  char name[32];
  std::snprintf(name, sizeof name, "vq-font-%d", points);
  if (installed.insert(points).second) {
    char rule[128];
    std::snprintf(rule, sizeof rule, ".vq-dialog.%s, .vq-dialog.%s * { font-size: %dpt; }", name,
                  name, points);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, rule, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
  }
  gtk_style_context_add_class(gtk_widget_get_style_context(window), name);
}

struct Running;

// What a signal handler needs: the running dialog and the id of its control.
struct Binding {
  Running* run;
  int id;
};

// A running dialog: its window, the widget of each control and its timers.
struct Running {
  GtkHost* host = nullptr;
  Dialog* dialog = nullptr;
  GtkWidget* window = nullptr;
  GMainLoop* loop = nullptr;
  std::map<int, GtkWidget*> widgets;
  std::map<int, GtkWidget*> noneRadios;  // per group (first id): the hidden "none checked"
  std::map<int, GtkListStore*> stores;
  std::map<int, guint> timers;
  std::vector<std::unique_ptr<Binding>> bindings;
  int syncing = 0;  // above 0 while code writes into widgets: their signals are not the user's
  bool grabbed = false;
  bool pressedOutside = false;  // a pop-up's button went down outside it
  bool focused = false;         // the window has had the keyboard focus

  Binding* bind(int id) {
    bindings.push_back(std::make_unique<Binding>(Binding{this, id}));
    return bindings.back().get();
  }
};

Running* runningOf(GtkHost* host, Dialog& dialog) {
  Running* r = static_cast<Running*>(dialog.hostData);
  return (r && r->host == host) ? r : nullptr;
}

// After every handler: a dialog that ended leaves its loop.
void settle(Running* r) {
  if (r->dialog->ended() && g_main_loop_is_running(r->loop)) g_main_loop_quit(r->loop);
}

// True when the user may act on `id` now.
bool userMayAct(Running* r, int id) {
  return r->syncing == 0 && !r->dialog->ended() && r->dialog->enabled(id);
}

// --------------------------------------------------------------------------------------------
// Code -> widgets
// --------------------------------------------------------------------------------------------

void syncRadioGroup(Running* r, int id) {
  std::vector<int> group = r->dialog->radioGroup(id);
  if (group.empty()) return;
  GtkWidget* active = r->noneRadios[group.front()];
  for (int other : group)
    if (r->dialog->checked(other)) {
      active = r->widgets[other];
      break;
    }
  if (active) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(active), TRUE);
}

void syncList(Running* r, int id) {
  GtkListStore* store = r->stores[id];
  const ControlState* s = r->dialog->state(id);
  int columns = gtk_tree_model_get_n_columns(GTK_TREE_MODEL(store));
  gtk_list_store_clear(store);
  for (const std::vector<std::string>& row : s->rows) {
    GtkTreeIter it;
    gtk_list_store_append(store, &it);
    for (int c = 0; c < columns && c < static_cast<int>(row.size()); ++c)
      gtk_list_store_set(store, &it, c, utf8(row[c]).c_str(), -1);
  }
}

// The edit's extra space before its text: its own padding on the left grows by `pixels`. The
// theme's padding is read once, before any margin of ours is applied.
void syncLeftMargin(GtkWidget* entry, int pixels) {
  GObject* object = G_OBJECT(entry);
  if (GPOINTER_TO_INT(g_object_get_data(object, "vq-margin-pixels")) == pixels) return;
  g_object_set_data(object, "vq-margin-pixels", GINT_TO_POINTER(pixels));
  GtkStyleContext* style = gtk_widget_get_style_context(entry);
  if (!g_object_get_data(object, "vq-padding")) {
    GtkBorder padding;
    gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
    g_object_set_data(object, "vq-padding", GINT_TO_POINTER(padding.left + 1));  // 0 = unread
  }
  const int themePadding = GPOINTER_TO_INT(g_object_get_data(object, "vq-padding")) - 1;
  GtkCssProvider* provider = static_cast<GtkCssProvider*>(g_object_get_data(object, "vq-margin"));
  if (!provider) {
    provider = gtk_css_provider_new();
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    g_object_set_data_full(object, "vq-margin", provider, g_object_unref);
  }
  char css[64];
  std::snprintf(css, sizeof css, "entry { padding-left: %dpx; }", themePadding + pixels);
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
}

void syncControl(Running* r, int id) {
  const ControlSpec* sp = r->dialog->declaration(id);
  const ControlState* s = r->dialog->state(id);
  auto found = r->widgets.find(id);
  if (!sp || !s || found == r->widgets.end()) return;
  GtkWidget* w = found->second;
  ++r->syncing;
  switch (sp->kind) {
    case ControlKind::Label:
      gtk_label_set_text(GTK_LABEL(w), utf8(s->text).c_str());
      break;
    case ControlKind::GroupBox:
      gtk_frame_set_label(GTK_FRAME(w), utf8(s->text).c_str());
      break;
    case ControlKind::Edit:
      if (utf8(s->text) != gtk_entry_get_text(GTK_ENTRY(w)))
        gtk_entry_set_text(GTK_ENTRY(w), utf8(s->text).c_str());
      syncLeftMargin(w, s->leftMargin);
      break;
    case ControlKind::CheckBox:
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), s->checked);
      break;
    case ControlKind::Radio:
      syncRadioGroup(r, id);
      break;
    case ControlKind::DropDown:
      gtk_combo_box_set_active(GTK_COMBO_BOX(w), s->selection);
      break;
    case ControlKind::PushButton:
      gtk_button_set_label(GTK_BUTTON(w), utf8(s->text).c_str());
      break;
    case ControlKind::Spin:
      break;
    case ControlKind::ReportList: {
      syncList(r, id);
      GtkTreeSelection* chosen = gtk_tree_view_get_selection(GTK_TREE_VIEW(w));
      if (s->selection >= 0 && s->selection < static_cast<int>(s->rows.size())) {
        GtkTreePath* path = gtk_tree_path_new_from_indices(s->selection, -1);
        gtk_tree_selection_select_path(chosen, path);
        gtk_tree_path_free(path);
      } else {
        gtk_tree_selection_unselect_all(chosen);
      }
      break;
    }
    case ControlKind::RichText:
      gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), utf8(s->text).c_str(),
                               -1);
      break;
    case ControlKind::Graph:
    case ControlKind::Drawing:
      gtk_widget_queue_draw(w);
      break;
  }
  if (sp->kind == ControlKind::RichText) {
    // A disabled text is there to be read: it only stops taking the focus, its text keeps
    // its colour instead of being greyed out.
    gtk_widget_set_can_focus(w, s->enabled);
  } else {
    gtk_widget_set_sensitive(w, s->enabled);
  }
  --r->syncing;
}

// --------------------------------------------------------------------------------------------
// Widgets -> values, then the dialog's handler
// --------------------------------------------------------------------------------------------

void onButtonClicked(GtkButton* button, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  Running* r = b->run;
  if (!userMayAct(r, b->id)) return;
  const ControlSpec* sp = r->dialog->declaration(b->id);
  bool active =
      GTK_IS_TOGGLE_BUTTON(button) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button));
  if (sp->kind == ControlKind::CheckBox) r->dialog->state(b->id)->checked = active;
  if (sp->kind == ControlKind::Radio) {
    if (!active) return;  // the radio that a click elsewhere in the group turned off
    r->dialog->selectRadio(b->id);
  }
  r->dialog->onCommand(b->id);
  settle(r);
}

// Typed or pasted text: digits only where the edit asks; GTK keeps the length limit.
void onEntryInsert(GtkEditable* editable, const gchar* text, gint length, gint* position,
                   gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  Running* r = b->run;
  if (r->syncing) return;
  std::string typed(text, length < 0 ? std::string(text).size() : static_cast<size_t>(length));
  std::string accepted = r->dialog->acceptTyped(b->id, typed);
  if (accepted == typed) return;
  g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(onEntryInsert), data);
  gtk_editable_insert_text(editable, accepted.c_str(), static_cast<gint>(accepted.size()),
                           position);
  g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(onEntryInsert), data);
  g_signal_stop_emission_by_name(editable, "insert-text");
}

void onEntryChanged(GtkEditable* editable, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  Running* r = b->run;
  if (r->syncing || r->dialog->ended()) return;
  ControlState* s = r->dialog->state(b->id);
  std::string now = latin1(gtk_entry_get_text(GTK_ENTRY(editable)));
  if (now == s->text) return;
  s->text = now;
  r->dialog->onEditChanged(b->id);
  settle(r);
}

// One press of a spin arrow (a button or an arrow key in the buddy).
void userSpin(Running* r, int spinId, int steps) {
  const ControlSpec* sp = r->dialog->declaration(spinId);
  if (!userMayAct(r, spinId) || !r->dialog->enabled(sp->buddyId)) return;
  if (r->dialog->stepSpin(spinId, steps)) r->dialog->onEditChanged(sp->buddyId);
  settle(r);
}

void onSpinUp(GtkButton*, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  userSpin(b->run, b->id, 1);
}

void onSpinDown(GtkButton*, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  userSpin(b->run, b->id, -1);
}

// Binding of a buddy edit carries the id of its spin.
gboolean onBuddyKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  if (event->keyval == GDK_KEY_Up || event->keyval == GDK_KEY_KP_Up) {
    userSpin(b->run, b->id, 1);
    return TRUE;
  }
  if (event->keyval == GDK_KEY_Down || event->keyval == GDK_KEY_KP_Down) {
    userSpin(b->run, b->id, -1);
    return TRUE;
  }
  return FALSE;
}

void onComboChanged(GtkComboBox* combo, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  Running* r = b->run;
  if (r->syncing || r->dialog->ended()) return;
  r->dialog->state(b->id)->selection = gtk_combo_box_get_active(combo);
  r->dialog->onSelectionChanged(b->id);
  settle(r);
}

// A row chosen in a list: its index becomes the list's selection.
void onListSelectionChanged(GtkTreeSelection* chosen, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  Running* r = b->run;
  if (r->syncing || r->dialog->ended()) return;
  GtkTreeModel* model = nullptr;
  GtkTreeIter it;
  int row = -1;
  if (gtk_tree_selection_get_selected(chosen, &model, &it)) {
    GtkTreePath* path = gtk_tree_model_get_path(model, &it);
    row = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
  }
  if (row == r->dialog->state(b->id)->selection) return;
  r->dialog->state(b->id)->selection = row;
  r->dialog->onSelectionChanged(b->id);
  settle(r);
}

// Binding of a column header: the list's id; the column is the header's own data.
void onColumnClicked(GtkTreeViewColumn* column, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  Running* r = b->run;
  if (!userMayAct(r, b->id)) return;
  int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(column), "vq-column"));
  r->dialog->onColumnClick(b->id, index);
  settle(r);
}

// A double-click or Enter on a row: the row becomes the selection, then the dialog hears it.
void onRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  Running* r = b->run;
  if (!userMayAct(r, b->id) || !path || gtk_tree_path_get_depth(path) < 1) return;
  const int row = gtk_tree_path_get_indices(path)[0];
  r->dialog->state(b->id)->selection = row;
  r->dialog->onRowActivated(b->id, row);
  settle(r);
}

gboolean onDialogDelete(GtkWidget*, GdkEvent*, gpointer data) {
  Running* r = static_cast<Running*>(data);
  if (!r->dialog->ended()) r->dialog->onCancel();
  settle(r);
  return TRUE;  // the window is destroyed by runModal, never by GTK
}

gboolean onDialogKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  Running* r = static_cast<Running*>(data);
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  if (!r->dialog->ended()) r->dialog->onCancel();
  settle(r);
  return TRUE;
}

// Pop-ups: a click outside the window closes them as cancelled. They close on the release,
// so that the grab takes the whole click and no half of it reaches the window below.
bool outsidePopup(GtkWidget* window, double xRoot, double yRoot) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
  int w = gtk_widget_get_allocated_width(window);
  int h = gtk_widget_get_allocated_height(window);
  return xRoot < x || xRoot >= x + w || yRoot < y || yRoot >= y + h;
}

gboolean onPopupButton(GtkWidget* window, GdkEventButton* event, gpointer data) {
  Running* r = static_cast<Running*>(data);
  if (r->dialog->ended() || !outsidePopup(window, event->x_root, event->y_root)) return FALSE;
  r->pressedOutside = true;
  return TRUE;
}

gboolean onPopupRelease(GtkWidget*, GdkEventButton*, gpointer data) {
  Running* r = static_cast<Running*>(data);
  if (!r->pressedOutside) return FALSE;
  r->pressedOutside = false;
  if (!r->dialog->ended()) r->dialog->onCancel();
  settle(r);
  return TRUE;
}

gboolean onPopupMapped(GtkWidget* window, GdkEvent*, gpointer data) {
  Running* r = static_cast<Running*>(data);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window));
  r->grabbed = gdk_seat_grab(seat, gtk_widget_get_window(window), GDK_SEAT_CAPABILITY_ALL, TRUE,
                             nullptr, nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS;
  return FALSE;
}

gboolean onTimerFired(gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  Running* r = b->run;
  if (!r->dialog->ended()) r->dialog->onTimer(b->id);
  settle(r);
  return G_SOURCE_CONTINUE;
}

gboolean focusWhenMapped(GtkWidget* window, GdkEvent*, gpointer) {
  gdk_window_focus(gtk_widget_get_window(window), GDK_CURRENT_TIME);
  return FALSE;
}

// --------------------------------------------------------------------------------------------
// Graphs, drawn with cairo
// --------------------------------------------------------------------------------------------

constexpr double kGraphFontSize = 11.0;  // pixels
constexpr double kGraphPad = 5.0;
constexpr double kSwatchSize = 10.0;

void setColour(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

double textWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// A whole number as the axes write it.
std::string axisNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

// Where each legend entry goes: entries flow left to right and wrap at `width`. Returns the
// height the legend takes.
double layoutLegend(cairo_t* cr, const std::vector<GraphSeries>& series, double width,
                    std::vector<std::pair<double, double>>* places) {
  const double line = kGraphFontSize + 4;
  double x = kGraphPad, y = 0;
  for (const GraphSeries& s : series) {
    const double w = kSwatchSize + 4 + textWidth(cr, utf8(s.name)) + 10;
    if (x > kGraphPad && x + w > width - kGraphPad) {
      x = kGraphPad;
      y += line;
    }
    if (places) places->push_back({x, y});
    x += w;
  }
  return series.empty() ? 0 : y + line;
}

gboolean onGraphDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  const Dialog& d = *b->run->dialog;
  const ControlSpec* sp = d.declaration(b->id);
  const std::vector<GraphSeries>& series = d.series(b->id);
  const double width = gtk_widget_get_allocated_width(widget);
  const double height = gtk_widget_get_allocated_height(widget);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kGraphFontSize);

  // Space: the map's darkness, so that the slots' colours read as they do on the map.
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.12);
  cairo_paint(cr);

  const GraphAxes axes = graphAxes(series);
  std::vector<std::pair<double, double>> legend;
  const double legendHeight = layoutLegend(cr, series, width, &legend);
  const double top = kGraphPad + kGraphFontSize + 6;
  const double labelWidth = textWidth(cr, axisNumber(axes.yMax));
  const double left = kGraphPad + labelWidth + 4;
  const double right = width - kGraphPad - 4;
  const double bottom = height - kGraphPad - legendHeight - kGraphFontSize - 6;

  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  cairo_move_to(cr, kGraphPad, kGraphPad + kGraphFontSize);
  cairo_show_text(cr, utf8(sp ? sp->text : "").c_str());
  if (right <= left || bottom <= top) return TRUE;

  auto px = [&](double x) {
    return left + (x - axes.xMin) / (axes.xMax - axes.xMin) * (right - left);
  };
  auto py = [&](double y) { return bottom - y / axes.yMax * (bottom - top); };

  // Grid and y labels, one line per step.
  cairo_set_line_width(cr, 1.0);
  for (double y = 0; y <= axes.yMax + axes.yStep / 2; y += axes.yStep) {
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.35);
    cairo_move_to(cr, left, std::round(py(y)) + 0.5);
    cairo_line_to(cr, right, std::round(py(y)) + 0.5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    const std::string label = axisNumber(y);
    cairo_move_to(cr, left - 4 - textWidth(cr, label), py(y) + kGraphFontSize / 2 - 1);
    cairo_show_text(cr, label.c_str());
  }
  // x labels: the first and the last round.
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  const std::string first = axisNumber(axes.xMin), last = axisNumber(axes.xMax);
  cairo_move_to(cr, left, bottom + kGraphFontSize + 3);
  cairo_show_text(cr, first.c_str());
  cairo_move_to(cr, right - textWidth(cr, last), bottom + kGraphFontSize + 3);
  cairo_show_text(cr, last.c_str());

  cairo_set_line_width(cr, 1.8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const GraphSeries& s : series) {
    if (s.points.empty()) continue;
    setColour(cr, s.colour);
    if (s.points.size() == 1) {
      cairo_arc(cr, px(s.points[0].x), py(s.points[0].y), 2.5, 0, 2 * G_PI);
      cairo_fill(cr);
      continue;
    }
    cairo_move_to(cr, px(s.points[0].x), py(s.points[0].y));
    for (size_t i = 1; i < s.points.size(); ++i)
      cairo_line_to(cr, px(s.points[i].x), py(s.points[i].y));
    cairo_stroke(cr);
  }

  const double legendTop = height - kGraphPad - legendHeight;
  for (size_t i = 0; i < series.size(); ++i) {
    const double x = legend[i].first, y = legendTop + legend[i].second;
    setColour(cr, series[i].colour);
    cairo_rectangle(cr, x, y + 2, kSwatchSize, kSwatchSize);
    cairo_fill(cr);
    cairo_move_to(cr, x + kSwatchSize + 4, y + kGraphFontSize);
    cairo_show_text(cr, utf8(series[i].name).c_str());
  }
  return TRUE;
}

// Paints `drawing` over a surface of `width` x `height` pixels: scaled to fit, centred.
void paintDrawing(cairo_t* cr, const Drawing& drawing, double width, double height) {
  setColour(cr, drawing.background);
  cairo_paint(cr);
  if (!(drawing.width > 0 && drawing.height > 0)) return;
  const double scale = std::min(width / drawing.width, height / drawing.height);
  cairo_save(cr);
  cairo_translate(cr, (width - drawing.width * scale) / 2, (height - drawing.height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const DrawShape& s : drawing.shapes) {
    setColour(cr, s.colour);
    if (s.kind == DrawShape::Kind::Rect) {
      cairo_rectangle(cr, s.x, s.y, s.w, s.h);
      cairo_fill(cr);
    } else {
      cairo_set_font_size(cr, s.h);
      cairo_move_to(cr, s.x, s.y);
      cairo_show_text(cr, utf8(s.text).c_str());
    }
  }
  cairo_restore(cr);
}

gboolean onDrawingDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  Binding* b = static_cast<Binding*>(data);
  paintDrawing(cr, b->run->dialog->drawing(b->id), gtk_widget_get_allocated_width(widget),
               gtk_widget_get_allocated_height(widget));
  return TRUE;
}

// --------------------------------------------------------------------------------------------
// Building the widgets
// --------------------------------------------------------------------------------------------

// Pixels between a multi-line text and the frame around it, left and right.
constexpr int kTextInset = 4;

GtkWidget* buildControl(Running* r, const ControlSpec& sp) {
  Dialog& d = *r->dialog;
  switch (sp.kind) {
    case ControlKind::Label: {
      GtkWidget* label = gtk_label_new(utf8(sp.text).c_str());
      gtk_label_set_xalign(GTK_LABEL(label), sp.centered ? 0.5f : 0.0f);
      if (sp.centered) gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
      gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
      gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
      return label;
    }
    case ControlKind::GroupBox:
      return gtk_frame_new(utf8(sp.text).c_str());
    case ControlKind::Edit: {
      GtkWidget* entry = gtk_entry_new();
      gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
      if (sp.maxLength > 0) gtk_entry_set_max_length(GTK_ENTRY(entry), sp.maxLength);
      gtk_editable_set_editable(GTK_EDITABLE(entry), !sp.readOnly);
      gtk_entry_set_has_frame(GTK_ENTRY(entry), !sp.borderless);
      if (sp.alignRight) gtk_entry_set_alignment(GTK_ENTRY(entry), 1.0f);
      gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
      Binding* b = r->bind(sp.id);
      g_signal_connect(entry, "insert-text", G_CALLBACK(onEntryInsert), b);
      g_signal_connect(entry, "changed", G_CALLBACK(onEntryChanged), b);
      return entry;
    }
    case ControlKind::CheckBox: {
      GtkWidget* check = gtk_check_button_new_with_label(utf8(sp.text).c_str());
      g_signal_connect(check, "clicked", G_CALLBACK(onButtonClicked), r->bind(sp.id));
      return check;
    }
    case ControlKind::Radio: {
      std::vector<int> group = d.radioGroup(sp.id);
      GtkWidget*& none = r->noneRadios[group.front()];
      if (!none) none = GTK_WIDGET(g_object_ref_sink(gtk_radio_button_new(nullptr)));
      GtkWidget* radio = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(none),
                                                                     utf8(sp.text).c_str());
      g_signal_connect(radio, "clicked", G_CALLBACK(onButtonClicked), r->bind(sp.id));
      return radio;
    }
    case ControlKind::DropDown: {
      GtkWidget* combo = gtk_combo_box_text_new();
      for (const std::string& item : sp.items)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), utf8(item).c_str());
      g_signal_connect(combo, "changed", G_CALLBACK(onComboChanged), r->bind(sp.id));
      return combo;
    }
    case ControlKind::PushButton: {
      GtkWidget* button = gtk_button_new_with_label(utf8(sp.text).c_str());
      g_signal_connect(button, "clicked", G_CALLBACK(onButtonClicked), r->bind(sp.id));
      if (sp.isDefault) gtk_widget_set_can_default(button, TRUE);
      return button;
    }
    case ControlKind::Spin: {
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_style_context_add_class(gtk_widget_get_style_context(box), "vq-spin");
      GtkWidget* up = gtk_button_new_with_label("\u25B2");
      GtkWidget* down = gtk_button_new_with_label("\u25BC");
      gtk_widget_set_can_focus(up, FALSE);
      gtk_widget_set_can_focus(down, FALSE);
      gtk_box_pack_start(GTK_BOX(box), up, TRUE, TRUE, 0);
      gtk_box_pack_start(GTK_BOX(box), down, TRUE, TRUE, 0);
      Binding* b = r->bind(sp.id);
      g_signal_connect(up, "clicked", G_CALLBACK(onSpinUp), b);
      g_signal_connect(down, "clicked", G_CALLBACK(onSpinDown), b);
      return box;
    }
    case ControlKind::ReportList: {
      int columns = std::max<int>(1, static_cast<int>(sp.columns.size()));
      std::vector<GType> types(columns, G_TYPE_STRING);
      GtkListStore* store = gtk_list_store_newv(columns, types.data());
      r->stores[sp.id] = store;
      GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
      g_object_unref(store);  // the view holds it
      Binding* b = r->bind(sp.id);
      for (int c = 0; c < static_cast<int>(sp.columns.size()); ++c) {
        GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes(
            utf8(sp.columns[c].title).c_str(), gtk_cell_renderer_text_new(), "text", c, nullptr);
        // At least the declared width, and as wide as the widest text of the column.
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_GROW_ONLY);
        gtk_tree_view_column_set_min_width(column, GtkHost::pixels(sp.columns[c].width));
        gtk_tree_view_column_set_resizable(column, TRUE);
        gtk_tree_view_column_set_clickable(column, TRUE);
        g_object_set_data(G_OBJECT(column), "vq-column", GINT_TO_POINTER(c));
        g_signal_connect(column, "clicked", G_CALLBACK(onColumnClicked), b);
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
      }
      g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), "changed",
                       G_CALLBACK(onListSelectionChanged), b);
      g_signal_connect(view, "row-activated", G_CALLBACK(onRowActivated), b);
      return view;
    }
    case ControlKind::RichText: {
      GtkWidget* view = gtk_text_view_new();
      gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
      gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view), FALSE);
      gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
      // The text keeps clear of the frame on its left and right; above and below, the
      // lines' own spacing does.
      gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), kTextInset);
      gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), kTextInset);
      if (sp.centered) gtk_text_view_set_justification(GTK_TEXT_VIEW(view), GTK_JUSTIFY_CENTER);
      if (sp.menuBackground)
        gtk_style_context_add_class(gtk_widget_get_style_context(view), "vq-menu-background");
      return view;
    }
    case ControlKind::Graph: {
      GtkWidget* area = gtk_drawing_area_new();
      g_signal_connect(area, "draw", G_CALLBACK(onGraphDraw), r->bind(sp.id));
      return area;
    }
    case ControlKind::Drawing: {
      GtkWidget* area = gtk_drawing_area_new();
      g_signal_connect(area, "draw", G_CALLBACK(onDrawingDraw), r->bind(sp.id));
      return area;
    }
  }
  return nullptr;
}

// Lists and texts scroll inside their rectangle.
bool scrolls(ControlKind kind) {
  return kind == ControlKind::ReportList || kind == ControlKind::RichText;
}

// A control of a resizable dialog that follows the window: it lies over the fixed layout,
// held in place by its alignment and its margins to the dialog's edges.
void anchorControl(GtkWidget* overlay, GtkWidget* placed, const ControlSpec& sp, const Dialog& d,
                   int height) {
  const int x = GtkHost::pixels(sp.rect.x), y = GtkHost::pixels(sp.rect.y);
  const int w = GtkHost::pixels(sp.rect.w);
  const int h = height < 0 ? GtkHost::pixels(sp.rect.h) : height;
  const int right = GtkHost::pixels(d.width()) - x - w;
  const int bottom = GtkHost::pixels(d.height()) - y - h;
  if (sp.anchor == ControlAnchor::Fill) {
    gtk_widget_set_halign(placed, GTK_ALIGN_FILL);
    gtk_widget_set_valign(placed, GTK_ALIGN_FILL);
    gtk_widget_set_margin_start(placed, x);
    gtk_widget_set_margin_end(placed, std::max(0, right));
    gtk_widget_set_margin_top(placed, y);
  } else {
    gtk_widget_set_valign(placed, GTK_ALIGN_END);
    if (sp.anchor == ControlAnchor::BottomLeft) {
      gtk_widget_set_halign(placed, GTK_ALIGN_START);
      gtk_widget_set_margin_start(placed, x);
    } else if (sp.anchor == ControlAnchor::BottomRight) {
      gtk_widget_set_halign(placed, GTK_ALIGN_END);
      gtk_widget_set_margin_end(placed, std::max(0, right));
    } else {
      gtk_widget_set_halign(placed, GTK_ALIGN_CENTER);
    }
  }
  gtk_widget_set_margin_bottom(placed, std::max(0, bottom));
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), placed);
}

void buildDialogWindow(Running* r) {
  Dialog& d = *r->dialog;
  installCss();
  r->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(r->window);
  gtk_window_set_title(window, utf8(d.caption()).c_str());
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_resizable(window, d.resizable());
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_style_context_add_class(gtk_widget_get_style_context(r->window), "vq-dialog");
  useFontPoints(r->window, d.fontPoints());
  gtk_window_set_decorated(window, d.hasCaption());
  if (d.popup()) {
    gtk_widget_add_events(r->window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(r->window, "map-event", G_CALLBACK(onPopupMapped), r);
    g_signal_connect(r->window, "button-press-event", G_CALLBACK(onPopupButton), r);
    g_signal_connect(r->window, "button-release-event", G_CALLBACK(onPopupRelease), r);
  }
  g_signal_connect(r->window, "delete-event", G_CALLBACK(onDialogDelete), r);
  g_signal_connect(r->window, "key-press-event", G_CALLBACK(onDialogKey), r);

  // The fixed layout holds the controls at their declared places and gives the window its
  // size at opening; in a resizable dialog the anchored controls lie over it.
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, GtkHost::pixels(d.width()), GtkHost::pixels(d.height()));
  GtkWidget* content = fixed;
  if (d.resizable()) {
    content = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(content), fixed);
  }
  gtk_container_add(GTK_CONTAINER(r->window), content);

  for (const ControlSpec& sp : d.controls()) {
    GtkWidget* w = buildControl(r, sp);
    GtkWidget* placed = w;
    if (scrolls(sp.kind)) {
      placed = gtk_scrolled_window_new(nullptr, nullptr);
      gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(placed), GTK_SHADOW_IN);
      // A list or a text shows its scroll bars whenever it holds more than it can show, not
      // only while the pointer moves over it: the player sees at once that there is more.
      gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(placed), FALSE);
      gtk_container_add(GTK_CONTAINER(placed), w);
    }
    // A drop-down's rectangle includes its open list: the closed box takes its own height.
    int height = sp.kind == ControlKind::DropDown ? -1 : GtkHost::pixels(sp.rect.h);
    gtk_widget_set_size_request(placed, GtkHost::pixels(sp.rect.w), height);
    if (d.resizable() && sp.anchor != ControlAnchor::Fixed)
      anchorControl(content, placed, sp, d, height);
    else
      gtk_fixed_put(GTK_FIXED(fixed), placed, GtkHost::pixels(sp.rect.x),
                    GtkHost::pixels(sp.rect.y));
    if (sp.id >= 0) r->widgets[sp.id] = w;
    // Return presses the default button; it must be inside the window to become it.
    if (sp.kind == ControlKind::PushButton && sp.isDefault) gtk_widget_grab_default(w);
  }
  // Arrow keys in a buddy edit move its spin.
  for (const ControlSpec& sp : d.controls()) {
    if (sp.kind != ControlKind::Spin) continue;
    auto buddy = r->widgets.find(sp.buddyId);
    if (buddy != r->widgets.end() && GTK_IS_ENTRY(buddy->second))
      g_signal_connect(buddy->second, "key-press-event", G_CALLBACK(onBuddyKey), r->bind(sp.id));
  }
  // Shown contents give the window its size before it is placed.
  gtk_widget_show_all(content);
}

// The control the dialog names gets the keyboard focus before the window shows, an edit with
// its whole text selected; without one GTK picks the first control that takes the focus.
void focusInitially(Running* r) {
  auto found = r->widgets.find(r->dialog->initialFocus());
  if (found == r->widgets.end()) return;
  GtkWidget* w = found->second;
  gtk_widget_grab_focus(w);
  if (GTK_IS_ENTRY(w)) gtk_editable_select_region(GTK_EDITABLE(w), 0, -1);
}

Bool isInputEvent(Display*, XEvent* event, XPointer) {
  switch (event->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case GenericEvent:  // XInput2: freeglut's mouse input
      return True;
    default:
      return False;
  }
}

gboolean onDialogFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<Running*>(data)->focused = true;
  return FALSE;
}

// Counts a modal window of ours for as long as it is open.
struct ModalScope {
  explicit ModalScope(int& depth) : depth_(depth) { ++depth_; }
  ~ModalScope() { --depth_; }
  int& depth_;
};

bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

int GtkHost::scaleFactor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return 1;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
}

bool initGtkHost(int* argc, char*** argv) {
  static bool tried = false, ready = false;
  if (tried) return ready;
  tried = true;
  // The game formats and reads numbers in the C locale whatever the user's language.
  gtk_disable_setlocale();
  gdk_set_allowed_backends("x11");
  ready = gtk_init_check(argc, argv);
  return ready;
}

GtkHost::GtkHost() = default;

GtkHost::~GtkHost() {
  hideNotice();
}

void GtkHost::attachGameWindow(void* xDisplay, unsigned long xWindow) {
  gameDisplay_ = xDisplay;
  gameWindow_ = xWindow;
}

int GtkHost::setIcons(const std::vector<std::string>& pngFiles) {
  GList* icons = nullptr;
  // The window manager's icon property: width, height, then ARGB pixels row by row, for each
  // size; X transfers 32-bit items as longs.
  std::vector<unsigned long> property;
  for (const std::string& file : pngFiles) {
    GdkPixbuf* icon = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
    if (!icon) continue;
    icons = g_list_append(icons, icon);
    const int w = gdk_pixbuf_get_width(icon), h = gdk_pixbuf_get_height(icon);
    const int channels = gdk_pixbuf_get_n_channels(icon), stride = gdk_pixbuf_get_rowstride(icon);
    const bool alpha = gdk_pixbuf_get_has_alpha(icon);
    const guchar* pixels = gdk_pixbuf_read_pixels(icon);
    property.push_back(static_cast<unsigned long>(w));
    property.push_back(static_cast<unsigned long>(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const guchar* p =
            pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
        const unsigned long a = alpha ? p[3] : 0xFF;
        property.push_back(a << 24 | static_cast<unsigned long>(p[0]) << 16 |
                           static_cast<unsigned long>(p[1]) << 8 | p[2]);
      }
  }
  const int count = static_cast<int>(g_list_length(icons));
  if (count == 0) return 0;
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
  if (gameDisplay_ && gameWindow_) {
    Display* display = static_cast<Display*>(gameDisplay_);
    XChangeProperty(display, gameWindow_, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(property.data()),
                    static_cast<int>(property.size()));
    XFlush(display);
  }
  return count;
}

void GtkHost::nameGameWindowClass(const char* instance, const char* className) {
  if (!gameDisplay_ || !gameWindow_) return;
  Display* display = static_cast<Display*>(gameDisplay_);
  std::string name = instance, kind = className;  // Xlib takes non-const texts
  XClassHint hint;
  hint.res_name = name.data();
  hint.res_class = kind.data();
  XSetClassHint(display, gameWindow_, &hint);
  XFlush(display);
}

void* GtkHost::widgetOf(Dialog& dialog, int id) {
  Running* r = runningOf(this, dialog);
  if (!r) return nullptr;
  auto found = r->widgets.find(id);
  return found == r->widgets.end() ? nullptr : found->second;
}

void* GtkHost::windowOf(Dialog& dialog) {
  Running* r = runningOf(this, dialog);
  return r ? r->window : nullptr;
}

// Every window of ours, the command menu among them, is centred on the game window and not on
// the screen: the game does not switch the display to 640 x 480, so the screen's centre can lie
// outside its window.
void GtkHost::placeWindow(void* gtkWindow) {
  GtkWidget* widget = GTK_WIDGET(gtkWindow);
  GtkWindow* window = GTK_WINDOW(gtkWindow);
  g_signal_connect(widget, "map-event", G_CALLBACK(focusWhenMapped), nullptr);
  GdkWindow* game = nullptr;
  if (gameWindow_ && GDK_IS_X11_DISPLAY(gdk_display_get_default()))
    game = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), gameWindow_);
  if (!game) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    return;
  }
  gtk_widget_realize(widget);
  gdk_window_set_transient_for(gtk_widget_get_window(widget), game);
  int gx = 0, gy = 0;
  gdk_window_get_origin(game, &gx, &gy);
  GtkRequisition size;
  gtk_widget_get_preferred_size(widget, nullptr, &size);
  int x = gx + (gdk_window_get_width(game) - size.width) / 2;
  int y = gy + (gdk_window_get_height(game) - size.height) / 2;
  gtk_window_move(window, std::max(0, x), std::max(0, y));
  g_object_unref(game);
}

void GtkHost::finishWindow(void* gtkWidget) {
  auto modal = std::find(modalWindows_.begin(), modalWindows_.end(), gtkWidget);
  const bool wasModal = modal != modalWindows_.end();
  if (wasModal) modalWindows_.erase(modal);
  gtk_widget_destroy(GTK_WIDGET(gtkWidget));
  // Without this the dead window stays on screen and swallows clicks.
  while (gtk_events_pending()) gtk_main_iteration();
  discardGameInput();
  // Without a window manager the focus would fall to the root window and the dialog still
  // open would hear no keys.
  if (wasModal && !modalWindows_.empty())
    gdk_window_focus(gtk_widget_get_window(GTK_WIDGET(modalWindows_.back())), GDK_CURRENT_TIME);
  if (repaint_) {
    // The server has taken the window away before the game draws over its place.
    gdk_display_sync(gdk_display_get_default());
    repaint_();
    // The new picture goes out on the game's own connection before anything else is shown.
    if (gameDisplay_) XSync(static_cast<Display*>(gameDisplay_), False);
  }
}

void GtkHost::discardGameInput() {
  if (!gameDisplay_) return;
  Display* display = static_cast<Display*>(gameDisplay_);
  XSync(display, False);
  XEvent event;
  while (XCheckIfEvent(display, &event, isInputEvent, nullptr)) {
  }
}

int GtkHost::runModal(Dialog& dialog) {
  ModalScope modal(modalDepth_);
  Running r;
  r.host = this;
  r.dialog = &dialog;
  r.loop = g_main_loop_new(nullptr, FALSE);
  buildDialogWindow(&r);
  modalWindows_.push_back(r.window);
  const bool* outerFocused = openingFocused_;
  openingFocused_ = &r.focused;
  g_signal_connect(r.window, "focus-in-event", G_CALLBACK(onDialogFocusIn), &r);
  void* outerData = dialog.hostData;
  dialog.hostData = &r;
  for (const ControlSpec& sp : dialog.controls())
    if (sp.id >= 0) syncControl(&r, sp.id);
  placeWindow(r.window);
  dialog.onInit();
  if (!dialog.ended()) {
    focusInitially(&r);
    gtk_widget_show_all(r.window);
    g_main_loop_run(r.loop);
  }
  for (const auto& [id, source] : r.timers) g_source_remove(source);
  r.timers.clear();
  if (r.grabbed) {
    // Released before the game window reads input again.
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_display_sync(gdk_display_get_default());
  }
  dialog.hostData = outerData;
  openingFocused_ = outerFocused;
  finishWindow(r.window);
  for (const auto& [first, none] : r.noneRadios) g_object_unref(none);
  g_main_loop_unref(r.loop);
  return dialog.result();
}

void GtkHost::controlChanged(Dialog& dialog, int id) {
  if (Running* r = runningOf(this, dialog)) syncControl(r, id);
}

void GtkHost::setTimer(Dialog& dialog, int timerId, int milliseconds) {
  Running* r = runningOf(this, dialog);
  if (!r) return;
  killTimer(dialog, timerId);
  r->timers[timerId] =
      g_timeout_add(static_cast<guint>(std::max(1, milliseconds)), onTimerFired, r->bind(timerId));
}

void GtkHost::killTimer(Dialog& dialog, int timerId) {
  Running* r = runningOf(this, dialog);
  if (!r) return;
  auto found = r->timers.find(timerId);
  if (found == r->timers.end()) return;
  g_source_remove(found->second);
  r->timers.erase(found);
}

int GtkHost::messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                        bool defaultYes) {
  ModalScope modal(modalDepth_);
  bool yesNo = buttons == MessageButtons::YesNo;
  GtkWidget* box = gtk_message_dialog_new(
      nullptr, GTK_DIALOG_MODAL, yesNo ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
      yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", utf8(text).c_str());
  modalWindows_.push_back(box);
  gtk_window_set_title(GTK_WINDOW(box), utf8(caption).c_str());
  if (yesNo && defaultYes) gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
  placeWindow(box);
  int response = gtk_dialog_run(GTK_DIALOG(box));
  finishWindow(box);
  if (!yesNo) return kIdOk;
  return response == GTK_RESPONSE_YES ? kIdYes : kIdNo;
}

bool GtkHost::saveDrawingAsPng(const Drawing& drawing, int pixelWidth, const std::string& path) {
  if (pixelWidth <= 0 || pixelWidth > 4096 || !(drawing.width > 0 && drawing.height > 0))
    return false;
  const int pixelHeight =
      std::max(1, static_cast<int>(std::lround(pixelWidth * drawing.height / drawing.width)));
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelWidth, pixelHeight);
  cairo_t* cr = cairo_create(surface);
  paintDrawing(cr, drawing, pixelWidth, pixelHeight);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // Written beside the target and renamed over it, so that a failed write leaves no half image.
  const std::string temporary = path + ".part";
  const bool written =
      cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS &&
      std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) std::remove(temporary.c_str());
  cairo_surface_destroy(surface);
  return written;
}

std::optional<std::string> GtkHost::chooseFile(const FileChooserRequest& request) {
  ModalScope modal(modalDepth_);
  std::string proposed = request.defaultName;
  for (;;) {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        utf8(request.title).c_str(), nullptr,
        request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    modalWindows_.push_back(chooser);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(fc, TRUE);
    // The typed name gets its extension first, so the overwrite question is asked here.
    gtk_file_chooser_set_do_overwrite_confirmation(fc, FALSE);
    for (size_t i = 0; i < request.filters.size(); ++i) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, utf8(request.filters[i].name).c_str());
      gtk_file_filter_add_pattern(filter, request.filters[i].pattern.c_str());
      gtk_file_chooser_add_filter(fc, filter);
      if (i == 0) gtk_file_chooser_set_filter(fc, filter);
    }
    if (proposed.find('/') != std::string::npos) {
      gtk_file_chooser_set_filename(fc, proposed.c_str());
    } else {
      gchar* cwd = g_get_current_dir();
      gtk_file_chooser_set_current_folder(fc, cwd);
      g_free(cwd);
    }
    if (request.save && !proposed.empty()) {
      gchar* base = g_path_get_basename(proposed.c_str());
      gtk_file_chooser_set_current_name(fc, base);
      g_free(base);
    }
    placeWindow(chooser);
    int response = gtk_dialog_run(GTK_DIALOG(chooser));
    gchar* name = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(fc) : nullptr;
    std::string path = name ? name : "";
    g_free(name);
    finishWindow(chooser);
    if (path.empty()) return std::nullopt;
    if (!request.save) return path;
    path = withDefaultExtension(path, request.defaultExtension);
    if (!request.confirmOverwrite || !fileExists(path)) return path;
    gchar* base = g_path_get_basename(path.c_str());
    std::string question = std::string(base) + " already exists.\nDo you want to replace it?";
    g_free(base);
    if (messageBox(question, request.title, MessageButtons::YesNo, false) == kIdYes) return path;
    proposed = path;  // ask again, proposing the same name
  }
}

bool GtkHost::gameWindowActive() {
  if (!gameDisplay_ || !gameWindow_) return true;
  // A dialog that is opening is the active window although the game window may still hold
  // the focus; once the dialog has had the focus, a return of it to the game counts again.
  if (openingFocused_ && !*openingFocused_) return false;
  Display* display = static_cast<Display*>(gameDisplay_);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  for (Window w = focus; w != None && w != PointerRoot;) {
    if (w == gameWindow_) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (w == root || parent == root) break;
    w = parent;
  }
  // A window of ours that is open is the active one, also in the moment before it has
  // received the focus.
  if (modalDepth_ > 0) return false;
  // Without a window manager nobody may hold the focus: keys go to the window under the
  // pointer, and nothing else is active.
  return focus == None || focus == PointerRoot || focus == DefaultRootWindow(display);
}

bool GtkHost::pointerInGameWindow(int* x, int* y) {
  if (!gameDisplay_ || !gameWindow_) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(static_cast<Display*>(gameDisplay_), gameWindow_, &root, &child, &rootX,
                     &rootY, &windowX, &windowY, &buttons))
    return false;  // the pointer is on another screen
  *x = windowX;
  *y = windowY;
  return true;
}

void GtkHost::showNotice(const std::vector<std::string>& lines) {
  hideNotice();
  installCss();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_style_context_add_class(gtk_widget_get_style_context(box), "vq-notice");
  for (const std::string& line : lines)
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new(utf8(line).c_str()), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  placeWindow(window);
  gtk_widget_show_all(window);
  notice_ = window;
  // Nothing else runs the GTK loop while the game computes: draw the notice now.
  while (gtk_events_pending()) gtk_main_iteration();
  gdk_display_flush(gdk_display_get_default());
}

void GtkHost::hideNotice() {
  if (!notice_) return;
  GtkWidget* window = GTK_WIDGET(notice_);
  notice_ = nullptr;
  finishWindow(window);
}
