// The GTK host on a real display (Xvfb in the test runs). Every dialog here is driven from
// its own timers or from a polling "user" that acts on the window GTK shows; an alarm ends
// the program should a dialog never close.
#include "toolkit/gtk_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtk_host_fixture.h"
#include "support/sample_dialog.h"
#include "support/temp_dir.h"
#include "support/temp_folder.h"

// Xlib's macros (None, Bool) clash with GoogleTest's names: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

GtkWidget* widget(GtkHost& h, Dialog& d, int id) {
  return static_cast<GtkWidget*>(h.widgetOf(d, id));
}

// The sample dialog with a user who acts once, at the first tick of its timer after the
// dialog's window has the keyboard focus (the window manager's part, or the host's own
// focus call without one, arrives a little after the window is shown).
class DrivenSample : public SampleDialog {
 public:
  explicit DrivenSample(GtkHost& host) : host_(host) {}
  std::function<void(DrivenSample&)> user;
  bool acted = false;
  void onTimer(int) override {
    GtkWidget* window = static_cast<GtkWidget*>(host_.windowOf(*this));
    if (acted && ++afterwards_ == 50) {
      ADD_FAILURE() << "the dialog stayed open after the user's action";
      endDialog(-1);
    }
    if (acted || !user || !window) return;
    if (!gtk_window_is_active(GTK_WINDOW(window)) && ++waits_ < 50) return;
    acted = true;
    user(*this);
  }

 private:
  GtkHost& host_;
  int waits_ = 0;
  int afterwards_ = 0;
};

// Hands a synthesized event to `window` as if it came from the keyboard or the pointer.
void deliver(GtkWidget* window, GdkEvent* ev, bool keyboard) {
  ev->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  ev->any.send_event = TRUE;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window));
  gdk_event_set_device(ev, keyboard ? gdk_seat_get_keyboard(seat) : gdk_seat_get_pointer(seat));
  gtk_widget_event(window, ev);
  gdk_event_free(ev);
}

void sendKey(GtkWidget* window, guint keyval) {
  GdkEvent* ev = gdk_event_new(GDK_KEY_PRESS);
  ev->key.keyval = keyval;
  deliver(window, ev, true);
}

void sendButton(GtkWidget* window, GdkEventType type, double xRoot, double yRoot) {
  GdkEvent* ev = gdk_event_new(type);
  ev->button.button = 1;
  ev->button.x_root = xRoot;
  ev->button.y_root = yRoot;
  deliver(window, ev, false);
}

void sendClick(GtkWidget* window, double xRoot, double yRoot) {
  sendButton(window, GDK_BUTTON_PRESS, xRoot, yRoot);
  sendButton(window, GDK_BUTTON_RELEASE, xRoot, yRoot);
}

TEST_F(GtkHostTest, ValuesFlowBothWaysAndOkCloses) {
  DrivenSample d(host);
  d.user = [this](DrivenSample& s) {
    GtkWidget* count = widget(host, s, kSampleCount);
    GtkWidget* name = widget(host, s, kSampleName);
    // What onInit wrote is on screen.
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(count)), "3");
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget(host, s, kSampleRadioA))));
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(widget(host, s, kSampleKind))), 0);
    GtkTreeModel* rows = gtk_tree_view_get_model(GTK_TREE_VIEW(widget(host, s, kSampleList)));
    EXPECT_EQ(gtk_tree_model_iter_n_children(rows, nullptr), 3);

    // What the user does reaches the values and the handlers.
    gtk_entry_set_text(GTK_ENTRY(name), "12a345678");
    EXPECT_EQ(s.text(kSampleName), "12345");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(name)), "12345");
    EXPECT_EQ(s.editChanges[kSampleName], 1);
    gtk_button_clicked(GTK_BUTTON(widget(host, s, kSampleCheck)));
    EXPECT_TRUE(s.checked(kSampleCheck));
    gtk_button_clicked(GTK_BUTTON(widget(host, s, kSampleRadioC)));
    EXPECT_TRUE(s.checked(kSampleRadioC));
    EXPECT_FALSE(s.checked(kSampleRadioA));
    EXPECT_EQ(s.commands[kSampleRadioC], 1);
    gtk_combo_box_set_active(GTK_COMBO_BOX(widget(host, s, kSampleKind)), 2);
    EXPECT_EQ(s.selectedData(kSampleKind), 30);
    EXPECT_EQ(s.selectionChanges[kSampleKind], 1);

    // The spin's up arrow moves its buddy and reports the edit's change.
    GList* arrows = gtk_container_get_children(GTK_CONTAINER(widget(host, s, kSampleSpin)));
    gtk_button_clicked(GTK_BUTTON(arrows->data));
    g_list_free(arrows);
    EXPECT_EQ(s.text(kSampleCount), "4");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(count)), "4");
    EXPECT_EQ(s.editChanges[kSampleCount], 1);

    // Code writes reach the widgets without counting as the user's.
    s.setText(kSampleCount, "9");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(count)), "9");
    EXPECT_EQ(s.editChanges[kSampleCount], 1);
    s.setChecked(kSampleRadioC, false);
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget(host, s, kSampleRadioC))));
    s.enable(kSampleCheck, false);
    EXPECT_FALSE(gtk_widget_get_sensitive(widget(host, s, kSampleCheck)));

    // A header click sorts the rows on screen.
    GtkTreeViewColumn* first =
        gtk_tree_view_get_column(GTK_TREE_VIEW(widget(host, s, kSampleList)), 0);
    gtk_tree_view_column_clicked(first);
    GtkTreeIter it;
    ASSERT_TRUE(gtk_tree_model_get_iter_first(rows, &it));
    gchar* top = nullptr;
    gtk_tree_model_get(rows, &it, 0, &top, -1);
    EXPECT_STREQ(top, "apple");
    g_free(top);

    gtk_button_clicked(GTK_BUTTON(widget(host, s, kIdOk)));
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(d.acted);
  EXPECT_EQ(host.widgetOf(d, kSampleName), nullptr);
  EXPECT_EQ(d.hostData, nullptr);
}

// A dialog that closes itself once its window is up, after `look` has checked the widgets.
class LookedAtDialog : public Dialog {
 public:
  using Dialog::Dialog;
  std::function<void()> look;
  void onInit() override { setTimer(1, 10); }
  void onTimer(int) override {
    if (look) look();
    endDialog(kIdOk);
  }
};

// Runs `d`, which `look` checks once its window is up.
void runLooking(LookedAtDialog& d, std::function<void()> look) {
  bool looked = false;
  d.look = [&] {
    looked = true;
    look();
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(looked);
}

// A message shown in a disabled, centred text, as the Events dialog shows it.
class MessageDialog : public LookedAtDialog {
 public:
  static constexpr int kText = 10, kTitle = 11;
  MessageDialog() : LookedAtDialog("Events", 186, 96) {
    ControlSpec& text =
        add(ControlKind::RichText, kText, "A battle.\nTwo fleets.", {7, 7, 172, 61});
    text.readOnly = true;
    text.centered = true;
    enable(kText, false);
    add(ControlKind::Label, kTitle, "Report", {7, 75, 100, 10}).centered = true;
  }
};

// A display field beside a field the user types into.
class FieldsDialog : public LookedAtDialog {
 public:
  static constexpr int kShown = 20, kTyped = 21;
  FieldsDialog() : LookedAtDialog("Fields", 123, 40) {
    ControlSpec& shown = add(ControlKind::Edit, kShown, "12", {7, 7, 40, 14});
    shown.readOnly = true;
    shown.borderless = true;
    add(ControlKind::Edit, kTyped, "0", {7, 22, 40, 14});
  }
};

TEST_F(GtkHostTest, DisplayFieldsHaveNoFrame) {
  FieldsDialog d;
  bool looked = false;
  d.look = [&] {
    looked = true;
    GtkWidget* shown = widget(host, d, FieldsDialog::kShown);
    GtkWidget* typed = widget(host, d, FieldsDialog::kTyped);
    EXPECT_FALSE(gtk_entry_get_has_frame(GTK_ENTRY(shown)));
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(shown)));
    EXPECT_TRUE(gtk_entry_get_has_frame(GTK_ENTRY(typed)));
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(looked);
}

TEST_F(GtkHostTest, DisabledTextStaysReadableAndCentredTextIsCentred) {
  MessageDialog d;
  bool looked = false;
  d.look = [&] {
    looked = true;
    GtkWidget* text = widget(host, d, MessageDialog::kText);
    EXPECT_TRUE(gtk_widget_is_sensitive(text));  // not greyed out
    EXPECT_FALSE(gtk_widget_get_can_focus(text));
    EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(text)));
    EXPECT_EQ(gtk_text_view_get_justification(GTK_TEXT_VIEW(text)), GTK_JUSTIFY_CENTER);
    GtkWidget* title = widget(host, d, MessageDialog::kTitle);
    EXPECT_EQ(gtk_label_get_justify(GTK_LABEL(title)), GTK_JUSTIFY_CENTER);
    EXPECT_FLOAT_EQ(gtk_label_get_xalign(GTK_LABEL(title)), 0.5f);
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(looked);
}

// Two lines over ten rounds: a red one rising from 0 to 100, a blue one level at 50.
class GraphDialog : public LookedAtDialog {
 public:
  static constexpr int kGraph = 10;
  GraphDialog() : LookedAtDialog("Graph", 200, 140) {
    add(ControlKind::Graph, kGraph, "Planets", {5, 5, 190, 130});
    setSeries(kGraph, {{"Rising", 0xFF0000, {{1, 0}, {10, 100}}},
                       {"Level", 0x0000FF, {{1, 50}, {10, 50}}}});
  }
};

// The positions of the pixels of an RGB image whose channel `channel` (16 red, 0 blue) stands
// out above the two others (lines are smoothed, so few pixels have the exact colour), row by
// row.
std::vector<std::pair<int, int>> pixelsOf(cairo_surface_t* image, int channel) {
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  std::vector<std::pair<int, int>> found;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, data + y * stride + 4 * x, sizeof pixel);
      const int value = (pixel >> channel) & 0xFF;
      int others = 0;
      for (int c : {0, 8, 16})
        if (c != channel) others = std::max(others, static_cast<int>((pixel >> c) & 0xFF));
      if (value > others + 80) found.push_back({x, y});
    }
  return found;
}

TEST_F(GtkHostTest, AGraphDrawsItsLinesAndLegendInTheirColours) {
  GraphDialog d;
  bool looked = false;
  d.look = [&] {
    looked = true;
    GtkWidget* area = widget(host, d, GraphDialog::kGraph);
    ASSERT_TRUE(GTK_IS_DRAWING_AREA(area));
    const int w = gtk_widget_get_allocated_width(area), h = gtk_widget_get_allocated_height(area);
    EXPECT_EQ(w, GtkHost::pixels(190));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(image);
    gtk_widget_draw(area, cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const auto blue = pixelsOf(image, 0);
    const auto red = pixelsOf(image, 16);
    cairo_surface_destroy(image);
    ASSERT_FALSE(blue.empty());
    ASSERT_FALSE(red.empty());
    // The level line: its topmost row (the legend lies below the plot) runs across most of
    // the width, in the middle of the height.
    const int blueTop = blue.front().second;
    const auto inRow =
        std::count_if(blue.begin(), blue.end(), [&](const auto& p) { return p.second == blueTop; });
    EXPECT_GT(inRow, w / 2);
    EXPECT_GT(blueTop, h / 5);
    EXPECT_LT(blueTop, h * 3 / 4);
    // The rising line reaches its top at the right, above the level line.
    EXPECT_GT(red.front().first, w * 3 / 4);
    EXPECT_LT(red.front().second, blueTop);
    // Each legend entry has a square swatch: ten rows of its colour below the plot.
    const int redRows =
        std::count_if(red.begin(), red.end(), [&](const auto& p) { return p.second > h * 3 / 4; });
    EXPECT_GE(redRows, 90);
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(looked);
}

// The longest row labels of the game's dialogs, in the width their layouts give them.
class LabelsDialog : public LookedAtDialog {
 public:
  LabelsDialog() : LookedAtDialog("Labels", 123, 60) {
    add(ControlKind::Label, 1, "Destroyers available:", {7, 7, 68, 8});
    add(ControlKind::Label, 2, "Player1 Planet:", {7, 20, 50, 8});
    add(ControlKind::Label, 3, "Neutral Produce Ships", {7, 33, 87, 10});
  }
};

TEST_F(GtkHostTest, RowLabelsFitTheirWidthOnOneLine) {
  LabelsDialog d;
  const int widths[] = {68, 50, 87};
  d.look = [&] {
    for (int id = 1; id <= 3; ++id) {
      GtkWidget* label = widget(host, d, id);
      PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
      int textWidth = 0, textHeight = 0;
      pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
      EXPECT_EQ(pango_layout_get_line_count(layout), 1) << gtk_label_get_text(GTK_LABEL(label));
      EXPECT_LE(textWidth, GtkHost::pixels(widths[id - 1])) << gtk_label_get_text(GTK_LABEL(label));
    }
  };
  EXPECT_EQ(d.run(), kIdOk);
}

// Lets GTK lay out and draw what has changed, also the theme's transitions of a style.
void settleGtk() {
  for (int i = 0; i < 40; ++i) {
    while (gtk_events_pending()) gtk_main_iteration();
    g_usleep(10000);
  }
}

// Where the text of an entry starts, in pixels from the entry's left edge.
int textStart(GtkWidget* entry) {
  int x = 0, y = 0;
  gtk_entry_get_layout_offsets(GTK_ENTRY(entry), &x, &y);
  return x;
}

TEST_F(GtkHostTest, AnEditsLeftMarginIndentsItsText) {
  FieldsDialog d;
  runLooking(d, [&] {
    GtkWidget* shown = widget(host, d, FieldsDialog::kShown);
    GtkWidget* typed = widget(host, d, FieldsDialog::kTyped);
    settleGtk();
    const int plain = textStart(typed);
    for (int margin : {20, 7, 0}) {
      d.setLeftMargin(FieldsDialog::kTyped, margin);
      settleGtk();
      EXPECT_EQ(textStart(typed) - plain, margin);
    }
    d.setLeftMargin(FieldsDialog::kShown, 20);  // a display field without a frame as well
    settleGtk();
    EXPECT_GT(textStart(shown), 20);
  });
}

// A display field above the edit that the dialog names to be typed into at once; the user
// types "5" and Return through the X server as soon as the window has the focus.
class TypeAtOnceDialog : public Dialog {
 public:
  static constexpr int kShown = 30, kTyped = 31;
  TypeAtOnceDialog(GtkHost& host, bool nameFocus) : Dialog("Type", 123, 60), host_(host) {
    add(ControlKind::Edit, kShown, "Dirt", {7, 7, 40, 14}).readOnly = true;
    add(ControlKind::Edit, kTyped, "0", {7, 25, 40, 14});
    add(ControlKind::PushButton, kIdOk, "OK", {60, 42, 26, 14}).isDefault = true;
    if (nameFocus) setInitialFocus(kTyped);
  }
  void onInit() override {
    setText(kTyped, "10");  // what onInit writes is selected too
    setTimer(1, 20);
  }
  void onTimer(int) override {
    GtkWidget* window = static_cast<GtkWidget*>(host_.windowOf(*this));
    if (typed_ || (!gtk_window_is_active(GTK_WINDOW(window)) && ++waits_ < 50)) return;
    typed_ = true;
    focus = gtk_window_get_focus(GTK_WINDOW(window));
    GtkWidget* entry = static_cast<GtkWidget*>(host_.widgetOf(*this, kTyped));
    selected =
        gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &selectionStart, &selectionEnd);
    focusedTyped = focus == entry;
    ASSERT_EQ(std::system("xdotool type 5 && xdotool key Return"), 0);
  }
  GtkWidget* focus = nullptr;
  bool focusedTyped = false, selected = false;
  int selectionStart = -1, selectionEnd = -1;

 private:
  GtkHost& host_;
  bool typed_ = false;
  int waits_ = 0;
};

TEST_F(GtkHostTest, TheNamedEditOpensWithTheFocusAndItsTextSelected) {
  TypeAtOnceDialog d(host, true);
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(d.focusedTyped);
  EXPECT_TRUE(d.selected);
  EXPECT_EQ(d.selectionStart, 0);
  EXPECT_EQ(d.selectionEnd, 2);
  EXPECT_EQ(d.text(TypeAtOnceDialog::kTyped), "5");
}

TEST_F(GtkHostTest, WithoutANamedFocusTypingReachesTheFirstControl) {
  // GTK's own choice is the display field at the top: the digit goes nowhere.
  TypeAtOnceDialog d(host, false);
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_FALSE(d.focusedTyped);
  EXPECT_EQ(d.text(TypeAtOnceDialog::kShown), "Dirt");
  EXPECT_EQ(d.text(TypeAtOnceDialog::kTyped), "10");
}

// A list that fills a resizable dialog, with its button centred below, and a fixed label.
class GrowingDialog : public LookedAtDialog {
 public:
  static constexpr int kList = 40, kClose = 41, kNote = 42;
  static constexpr const char* kLongText =
      "000 (0) / TL: 0.00 / CR: 0 and a good deal more than the list can show at once";
  GrowingDialog() : LookedAtDialog("", 200, 100) {
    setResizable(true);
    add(ControlKind::Label, kNote, "Note", {7, 7, 40, 8});
    ControlSpec& list = add(ControlKind::ReportList, kList, "", {10, 20, 180, 55});
    list.columns = {{"Wide", 60}, {"Short", 20}};  // the last column takes what is left
    list.anchor = ControlAnchor::Fill;
    add(ControlKind::PushButton, kClose, "Close", {75, 80, 50, 14}).anchor =
        ControlAnchor::BottomCentre;
  }
  void onInit() override {
    addRow(kList, {kLongText, "a"}, 0);
    LookedAtDialog::onInit();
  }
};

// The place of `w` in its toplevel window.
GtkAllocation allocationOf(GtkWidget* w) {
  GtkAllocation a;
  gtk_widget_get_allocation(w, &a);
  gtk_widget_translate_coordinates(w, gtk_widget_get_toplevel(w), 0, 0, &a.x, &a.y);
  return a;
}

TEST_F(GtkHostTest, ADialogWithAFixedLayoutCannotBeResized) {
  DrivenSample d(host);
  bool resizable = true;
  d.user = [&](DrivenSample& s) {
    resizable = gtk_window_get_resizable(GTK_WINDOW(host.windowOf(s)));
    s.endDialog(kIdOk);
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(d.acted);
  EXPECT_FALSE(resizable);
}

TEST_F(GtkHostTest, AResizableDialogsListGrowsWithTheWindow) {
  GrowingDialog d;
  runLooking(d, [&] {
    GtkWidget* window = static_cast<GtkWidget*>(host.windowOf(d));
    GtkWidget* list = gtk_widget_get_parent(widget(host, d, GrowingDialog::kList));  // scrolls
    GtkWidget* close = widget(host, d, GrowingDialog::kClose);
    GtkWidget* note = widget(host, d, GrowingDialog::kNote);
    EXPECT_TRUE(gtk_window_get_resizable(GTK_WINDOW(window)));
    // At opening: the declared size and places.
    EXPECT_EQ(gtk_widget_get_allocated_width(window), GtkHost::pixels(200));
    EXPECT_EQ(gtk_widget_get_allocated_height(window), GtkHost::pixels(100));
    const GtkAllocation list0 = allocationOf(list), close0 = allocationOf(close);
    const GtkAllocation note0 = allocationOf(note);
    EXPECT_EQ(list0.x, GtkHost::pixels(10));
    EXPECT_EQ(list0.y, GtkHost::pixels(20));
    EXPECT_EQ(list0.width, GtkHost::pixels(180));
    EXPECT_EQ(list0.height, GtkHost::pixels(55));
    EXPECT_EQ(close0.y, GtkHost::pixels(80));

    gtk_window_resize(GTK_WINDOW(window), GtkHost::pixels(200) + 300, GtkHost::pixels(100) + 150);
    for (int i = 0; i < 10 && gtk_widget_get_allocated_width(window) == GtkHost::pixels(200); ++i)
      settleGtk();
    const GtkAllocation list1 = allocationOf(list), close1 = allocationOf(close);
    EXPECT_EQ(list1.x, list0.x);
    EXPECT_EQ(list1.y, list0.y);
    EXPECT_EQ(list1.width, list0.width + 300);
    EXPECT_EQ(list1.height, list0.height + 150);
    EXPECT_EQ(close1.y, close0.y + 150);
    EXPECT_EQ(close1.width, close0.width);
    EXPECT_NEAR(close1.x + close1.width / 2, gtk_widget_get_allocated_width(window) / 2, 1);
    EXPECT_EQ(allocationOf(note).x, note0.x);  // a fixed control stays
    EXPECT_EQ(allocationOf(note).y, note0.y);
  });
}

// Controls anchored to the lower corners keep their distance to the bottom and to their side.
class CorneredDialog : public LookedAtDialog {
 public:
  static constexpr int kText = 50, kLeft = 51, kRight = 52;
  CorneredDialog() : LookedAtDialog("", 200, 100) {
    setResizable(true);
    add(ControlKind::RichText, kText, "text", {7, 7, 186, 60}).anchor = ControlAnchor::Fill;
    add(ControlKind::CheckBox, kLeft, "Left", {7, 72, 60, 10}).anchor = ControlAnchor::BottomLeft;
    add(ControlKind::PushButton, kRight, "Right", {143, 80, 50, 14}).anchor =
        ControlAnchor::BottomRight;
  }
};

TEST_F(GtkHostTest, ControlsAnchoredToTheLowerCornersKeepThem) {
  CorneredDialog d;
  runLooking(d, [&] {
    GtkWidget* window = static_cast<GtkWidget*>(host.windowOf(d));
    GtkWidget* left = widget(host, d, CorneredDialog::kLeft);
    GtkWidget* right = widget(host, d, CorneredDialog::kRight);
    const GtkAllocation left0 = allocationOf(left), right0 = allocationOf(right);
    EXPECT_EQ(left0.x, GtkHost::pixels(7));
    EXPECT_EQ(left0.y, GtkHost::pixels(72));
    EXPECT_EQ(right0.x, GtkHost::pixels(143));
    EXPECT_EQ(right0.y, GtkHost::pixels(80));
    gtk_window_resize(GTK_WINDOW(window), GtkHost::pixels(200) + 120, GtkHost::pixels(100) + 90);
    for (int i = 0; i < 10 && gtk_widget_get_allocated_width(window) == GtkHost::pixels(200); ++i)
      settleGtk();
    const GtkAllocation left1 = allocationOf(left), right1 = allocationOf(right);
    EXPECT_EQ(left1.x, left0.x);
    EXPECT_EQ(left1.y, left0.y + 90);
    EXPECT_EQ(right1.x, right0.x + 120);
    EXPECT_EQ(right1.y, right0.y + 90);
    EXPECT_EQ(right1.width, right0.width);
  });
}

// The scroll bar of the scrolled window around `view` that runs along `orientation` is on
// screen and takes its own room beside the view instead of lying over it.
void expectScrollBarBeside(GtkWidget* view, GtkOrientation orientation) {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(gtk_widget_get_parent(view));
  const bool across = orientation == GTK_ORIENTATION_HORIZONTAL;
  GtkWidget* bar = across ? gtk_scrolled_window_get_hscrollbar(scrolled)
                          : gtk_scrolled_window_get_vscrollbar(scrolled);
  ASSERT_TRUE(gtk_widget_get_mapped(bar));
  auto extent = [across](GtkWidget* w) {
    return across ? gtk_widget_get_allocated_height(w) : gtk_widget_get_allocated_width(w);
  };
  EXPECT_GT(extent(bar), 2);
  EXPECT_LE(extent(view) + extent(bar), extent(GTK_WIDGET(scrolled)));
}

// The same list with two rows that notes which row was activated.
class ActivatedDialog : public GrowingDialog {
 public:
  void onInit() override {
    addRow(kList, {"second", "b"}, 1);
    GrowingDialog::onInit();
  }
  void onRowActivated(int listId, int row) override {
    if (listId == kList) activated.push_back(row);
  }
  std::vector<int> activated;
};

TEST_F(GtkHostTest, ADoubleClickedOrEnteredRowIsTheSelectionWhenTheDialogHearsIt) {
  ActivatedDialog d;
  int selectionHeard = -2;
  runLooking(d, [&] {
    settleGtk();
    GtkTreeView* view = GTK_TREE_VIEW(widget(host, d, ActivatedDialog::kList));
    GtkTreePath* path = gtk_tree_path_new_from_indices(1, -1);
    gtk_tree_view_row_activated(view, path, gtk_tree_view_get_column(view, 0));
    gtk_tree_path_free(path);
    settleGtk();
    selectionHeard = d.selection(ActivatedDialog::kList);
  });
  EXPECT_EQ(d.activated, std::vector<int>{1});
  EXPECT_EQ(selectionHeard, 1);
}

TEST_F(GtkHostTest, ListColumnsAreAtLeastTheirWidthAndFitTheirWidestText) {
  GrowingDialog d;
  runLooking(d, [&] {
    settleGtk();
    GtkWidget* view = widget(host, d, GrowingDialog::kList);
    GtkTreeViewColumn* wideColumn = gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0);
    GtkTreeViewColumn* shortColumn = gtk_tree_view_get_column(GTK_TREE_VIEW(view), 1);
    EXPECT_GE(gtk_tree_view_column_get_width(shortColumn), GtkHost::pixels(20));
    PangoLayout* layout = gtk_widget_create_pango_layout(view, GrowingDialog::kLongText);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    g_object_unref(layout);
    EXPECT_GT(textWidth, GtkHost::pixels(60));  // wider than the declared column
    EXPECT_GE(gtk_tree_view_column_get_width(wideColumn), textWidth);
    EXPECT_TRUE(gtk_tree_view_column_get_resizable(wideColumn));
    // The columns are wider than the list: its horizontal scroll bar shows beside the rows
    // instead of over them.
    expectScrollBarBeside(view, GTK_ORIENTATION_HORIZONTAL);
  });
}

// A label beside a list and a disabled list with a disabled label, as the game's tables sit in
// their dialogs.
class HeadingsDialog : public LookedAtDialog {
 public:
  static constexpr int kLabel = 50, kList = 51, kOffLabel = 52, kOffList = 53;
  HeadingsDialog() : LookedAtDialog("Headings", 200, 120) {
    add(ControlKind::Label, kLabel, "Planets", {7, 7, 60, 8});
    add(ControlKind::ReportList, kList, "", {7, 18, 186, 40}).columns = {{"Coords", 50}};
    add(ControlKind::Label, kOffLabel, "Standings", {7, 62, 60, 8});
    add(ControlKind::ReportList, kOffList, "", {7, 73, 186, 40}).columns = {{"Owner", 50}};
    enable(kOffLabel, false);
    enable(kOffList, false);
  }
};

// The colour GTK gives the text of `w` in its present state.
GdkRGBA textColour(GtkWidget* w) {
  GtkStyleContext* style = gtk_widget_get_style_context(w);
  GdkRGBA colour;
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &colour);
  return colour;
}

// The label inside the heading button of column 0 of a tree view.
GtkWidget* headingLabel(GtkWidget* view) {
  GtkWidget* w = gtk_tree_view_column_get_button(gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0));
  while (w && !GTK_IS_LABEL(w)) {
    GList* children = GTK_IS_CONTAINER(w) ? gtk_container_get_children(GTK_CONTAINER(w)) : nullptr;
    w = children ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
  }
  return w;
}

TEST_F(GtkHostTest, ColumnHeadingsHaveTheColourOfLabels) {
  HeadingsDialog d;
  runLooking(d, [&] {
    settleGtk();
    GtkWidget* heading = headingLabel(widget(host, d, HeadingsDialog::kList));
    GtkWidget* offHeading = headingLabel(widget(host, d, HeadingsDialog::kOffList));
    ASSERT_TRUE(heading && offHeading);
    const GdkRGBA label = textColour(widget(host, d, HeadingsDialog::kLabel));
    const GdkRGBA offLabel = textColour(widget(host, d, HeadingsDialog::kOffLabel));
    ASSERT_FALSE(gdk_rgba_equal(&label, &offLabel));
    const GdkRGBA shown = textColour(heading), offShown = textColour(offHeading);
    EXPECT_TRUE(gdk_rgba_equal(&shown, &label))
        << gdk_rgba_to_string(&shown) << " is not " << gdk_rgba_to_string(&label);
    // A disabled list still looks disabled.
    EXPECT_TRUE(gdk_rgba_equal(&offShown, &offLabel))
        << gdk_rgba_to_string(&offShown) << " is not " << gdk_rgba_to_string(&offLabel);
    // The headings still sort.
    EXPECT_TRUE(gtk_tree_view_column_get_clickable(
        gtk_tree_view_get_column(GTK_TREE_VIEW(widget(host, d, HeadingsDialog::kList)), 0)));
  });
}

// A number shown right-aligned beside one shown as typed, as the highscore table shows scores.
class NumbersDialog : public LookedAtDialog {
 public:
  static constexpr int kPlain = 60, kRight = 61;
  NumbersDialog() : LookedAtDialog("Numbers", 123, 40) {
    add(ControlKind::Edit, kPlain, "9000", {7, 7, 50, 14}).readOnly = true;
    ControlSpec& right = add(ControlKind::Edit, kRight, "9000", {7, 22, 50, 14});
    right.readOnly = true;
    right.alignRight = true;
  }
};

TEST_F(GtkHostTest, ARightAlignedEditShowsItsTextAtTheRightEdge) {
  NumbersDialog d;
  runLooking(d, [&] {
    settleGtk();
    GtkWidget* plain = widget(host, d, NumbersDialog::kPlain);
    GtkWidget* right = widget(host, d, NumbersDialog::kRight);
    PangoLayout* layout = gtk_entry_get_layout(GTK_ENTRY(right));
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    const int width = gtk_widget_get_allocated_width(right);
    ASSERT_LT(textWidth, width / 2);
    EXPECT_LT(textStart(plain), width / 4);
    // The text ends where the plain one's padding would start on the right.
    EXPECT_NEAR(textStart(right) + textWidth, width - textStart(plain), 2);
  });
}

// A text of many lines in a box that shows only a few of them.
class LongTextDialog : public LookedAtDialog {
 public:
  static constexpr int kText = 70;
  LongTextDialog() : LookedAtDialog("Help", 200, 80) {
    std::string text = "THE MAP SCREEN";
    for (int line = 1; line <= 30; ++line) text += "\nLine " + std::to_string(line);
    add(ControlKind::RichText, kText, text, {7, 7, 186, 66}).readOnly = true;
  }
};

TEST_F(GtkHostTest, ATextKeepsClearOfItsFrameAndShowsItsScrollBar) {
  LongTextDialog d;
  runLooking(d, [&] {
    settleGtk();
    GtkWidget* view = widget(host, d, LongTextDialog::kText);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), &start);
    GdkRectangle first;
    gtk_text_view_get_iter_location(GTK_TEXT_VIEW(view), &start, &first);
    int x = 0, y = 0;
    gtk_text_view_buffer_to_window_coords(GTK_TEXT_VIEW(view), GTK_TEXT_WINDOW_WIDGET, first.x,
                                          first.y, &x, &y);
    EXPECT_GE(x, 3);
    // More lines than the box holds: the scroll bar shows beside the text, not over it.
    expectScrollBarBeside(view, GTK_ORIENTATION_VERTICAL);
  });
}

TEST_F(GtkHostTest, KeysAndCloseBox) {
  enum How { kEscape, kCloseBox, kReturn };
  const std::pair<How, int> cases[] = {
      {kEscape, kIdCancel}, {kCloseBox, kIdCancel}, {kReturn, kIdOk}};
  for (const auto& [caseHow, expected] : cases) {
    const How how = caseHow;  // clang 14 lets no lambda capture a structured binding
    DrivenSample d(host);
    d.user = [&](DrivenSample& s) {
      GtkWidget* window = static_cast<GtkWidget*>(host.windowOf(s));
      if (how == kEscape) sendKey(window, GDK_KEY_Escape);
      if (how == kCloseBox) gtk_window_close(GTK_WINDOW(window));
      if (how == kReturn) {
        // Return in an edit presses the default button (OK, which wants a number).
        gtk_entry_set_text(GTK_ENTRY(widget(host, s, kSampleName)), "42");
        gtk_widget_grab_focus(widget(host, s, kSampleName));
        // A real key press through the X server, to the window that has the focus.
        ASSERT_EQ(std::system("xdotool key Return"), 0);
      }
    };
    EXPECT_EQ(d.run(), expected) << how;
    EXPECT_TRUE(d.acted);
  }
}

// Counts its ticks, kills its timer after three and ends through a second timer.
class TimerDialog : public Dialog {
 public:
  TimerDialog() : Dialog("Timers", 80, 30) {}
  void onInit() override { setTimer(1, 20); }
  void onTimer(int id) override {
    if (id == 2) {
      endDialog(99);
      return;
    }
    if (++ticks == 3) {
      killTimer(1);
      setTimer(2, 200);
    }
  }
  int ticks = 0;
};

TEST_F(GtkHostTest, TimerRepeatsUntilKilled) {
  TimerDialog d;
  EXPECT_EQ(d.run(), 99);
  EXPECT_EQ(d.ticks, 3);
}

class PopupDialog : public Dialog {
 public:
  explicit PopupDialog(GtkHost& host) : Dialog("", 60, 40), host_(host) {
    setPopup(true);
    add(ControlKind::PushButton, 5, "Item", {5, 5, 50, 14});
  }
  void onInit() override { setTimer(1, 30); }
  // Runs once, at the first tick after the window is on screen and holds the grab.
  std::function<void(GtkWidget* window)> user;
  void onTimer(int) override {
    GtkWidget* window = static_cast<GtkWidget*>(host_.windowOf(*this));
    if (!user || !window) return;
    // The grab is taken when the window is on screen; give that a moment under load.
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (!gdk_display_device_is_grabbed(display, pointer) && ++waits_ < 50) return;
    {
      auto act = std::move(user);
      user = nullptr;
      act(window);
    }
  }

 private:
  GtkHost& host_;
  int waits_ = 0;
};

// True when some client holds the pointer: another client's grab attempt fails.
bool pointerHeldElsewhere() {
  Display* other = XOpenDisplay(nullptr);
  if (!other) return false;
  int status = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
                            GrabModeAsync, 0, 0, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(other, CurrentTime);
  XCloseDisplay(other);
  return status == AlreadyGrabbed;
}

TEST_F(GtkHostTest, PopupGrabsAndClosesOnAClickOutside) {
  PopupDialog d(host);
  bool acted = false;
  d.user = [&](GtkWidget* window) {
    acted = true;
    EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(window)));
    EXPECT_TRUE(pointerHeldElsewhere());
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
    sendClick(window, x + 5, y + 5);  // inside: stays open
    EXPECT_FALSE(d.ended());
    // Outside: the pop-up takes the press and closes on the release, so that neither half
    // of the click reaches the window below.
    sendButton(window, GDK_BUTTON_PRESS, x + 600, y + 400);
    EXPECT_FALSE(d.ended());
    sendButton(window, GDK_BUTTON_RELEASE, x + 600, y + 400);
    EXPECT_TRUE(d.ended());
  };
  EXPECT_EQ(d.run(), kIdCancel);
  EXPECT_TRUE(acted);
  EXPECT_FALSE(pointerHeldElsewhere());
}

// A press and release just outside the pop-up, beside each of its edges, closes it as
// cancelled; the same just inside its right and bottom edges leaves it open.
TEST_F(GtkHostTest, APopupClosesOnAClickJustBesideIt) {
  struct Case {
    const char* what;
    int dx, dy;  // from the pop-up's right or bottom edge (0 = the first pixel outside)
    bool closes;
  };
  const Case cases[] = {{"5 pixels right", 4, -10, true},
                        {"the first pixel right", 0, -10, true},
                        {"the first pixel below", -10, 0, true},
                        {"the last pixel inside, right", -1, -10, false},
                        {"the last pixel inside, bottom", -10, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PopupDialog d(host);
    bool closed = false;
    d.user = [&](GtkWidget* window) {
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
      const int right = x + gtk_widget_get_allocated_width(window);
      const int bottom = y + gtk_widget_get_allocated_height(window);
      sendClick(window, right + c.dx, bottom + c.dy);
      closed = d.ended();
      if (!closed) d.endDialog(kIdOk);
    };
    EXPECT_EQ(d.run(), c.closes ? kIdCancel : kIdOk);
    EXPECT_EQ(closed, c.closes);
  }
}

// A user that acts on the toplevel windows GTK shows (message boxes, file choosers): every
// 20 ms the first pending action is tried; it returns true when it has done its part.
class WindowUser {
 public:
  using Action = std::function<bool()>;
  explicit WindowUser(std::initializer_list<Action> actions) : actions_(actions) {
    source_ = g_timeout_add(20, &WindowUser::tick, this);
  }
  ~WindowUser() { g_source_remove(source_); }
  bool done() const { return actions_.empty(); }

 private:
  static gboolean tick(gpointer data) {
    WindowUser* u = static_cast<WindowUser*>(data);
    if (!u->actions_.empty() && u->actions_.front()()) u->actions_.pop_front();
    return G_SOURCE_CONTINUE;
  }
  std::deque<Action> actions_;
  guint source_;
};

// The visible toplevel of `type`, or nullptr.
GtkWidget* shownWindow(GType type) {
  GtkWidget* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next)
    if (G_TYPE_CHECK_INSTANCE_TYPE(l->data, type) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
      found = GTK_WIDGET(l->data);
  g_list_free(all);
  return found;
}

WindowUser::Action respond(GType type, int response, std::string* text = nullptr) {
  return [=]() {
    GtkWidget* w = shownWindow(type);
    if (!w) return false;
    if (text) {
      gchar* t = nullptr;
      g_object_get(w, "text", &t, nullptr);
      *text = std::string(gtk_window_get_title(GTK_WINDOW(w))) + "|" + (t ? t : "");
      g_free(t);
    }
    gtk_dialog_response(GTK_DIALOG(w), response);
    return true;
  };
}

WindowUser::Action pressReturn() {
  return [] {
    GtkWidget* w = shownWindow(GTK_TYPE_MESSAGE_DIALOG);
    if (!w) return false;
    gtk_window_activate_default(GTK_WINDOW(w));
    return true;
  };
}

TEST_F(GtkHostTest, MessageBoxes) {
  std::string shown;
  {
    WindowUser user{respond(GTK_TYPE_MESSAGE_DIALOG, GTK_RESPONSE_OK, &shown)};
    EXPECT_EQ(messageBox("Game saved.", "Save"), kIdOk);
  }
  EXPECT_EQ(shown, "Save|Game saved.");
  {
    WindowUser user{pressReturn()};
    EXPECT_EQ(messageBox("Quit?", "Quit", MessageButtons::YesNo, true), kIdYes);
  }
  {
    // Without Yes as its default, Return answers No.
    WindowUser user{pressReturn()};
    EXPECT_EQ(messageBox("Overwrite?", "Save", MessageButtons::YesNo, false), kIdNo);
  }
  {
    WindowUser user{respond(GTK_TYPE_MESSAGE_DIALOG, GTK_RESPONSE_NO)};
    EXPECT_EQ(messageBox("Quit?", "Quit", MessageButtons::YesNo, true), kIdNo);
  }
  {
    // Closed without an answer: No.
    WindowUser user{respond(GTK_TYPE_MESSAGE_DIALOG, GTK_RESPONSE_DELETE_EVENT)};
    EXPECT_EQ(messageBox("Quit?", "Quit", MessageButtons::YesNo, false), kIdNo);
  }
}

// A dialog that answers the first thing typed with a message box, as the game's dialogs answer
// a field that holds no number; once the box is closed the user types "7" and Return through
// the X server, with the pointer away from every window.
class AskedBackDialog : public Dialog {
 public:
  static constexpr int kTyped = 80;
  explicit AskedBackDialog(GtkHost& host) : Dialog("Asked", 123, 60), host_(host) {
    add(ControlKind::Edit, kTyped, "10", {7, 7, 40, 14});
    add(ControlKind::PushButton, kIdOk, "OK", {60, 42, 26, 14}).isDefault = true;
    setInitialFocus(kTyped);
  }
  void onInit() override { setTimer(1, 20); }
  void onTimer(int) override {
    GtkWindow* window = GTK_WINDOW(host_.windowOf(*this));
    if (step_ == 0 && (gtk_window_is_active(window) || ++waits_ == 50)) {
      step_ = 1;
      waits_ = 0;
      WindowUser user{respond(GTK_TYPE_MESSAGE_DIALOG, GTK_RESPONSE_OK)};
      messageBox("Please enter a whole number.", "Asked");
    } else if (step_ == 1 && (gtk_window_is_active(window) || ++waits_ == 50)) {
      step_ = 2;
      activeAgain = gtk_window_is_active(window);
      ASSERT_EQ(std::system("xdotool mousemove 1270 1010 && xdotool type 7 && xdotool key Return"),
                0);
    } else if (step_ == 2 && ++waits_ == 100) {
      endDialog(kIdCancel);  // the keys went elsewhere
    }
  }
  bool activeAgain = false;

 private:
  GtkHost& host_;
  int step_ = 0;
  int waits_ = 0;
};

TEST_F(GtkHostTest, AfterAMessageBoxTheDialogBelowHearsTheKeysAgain) {
  AskedBackDialog d(host);
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(d.activeAgain);
  EXPECT_EQ(d.text(AskedBackDialog::kTyped).back(), '7');
}

int repaints = 0;

TEST_F(GtkHostTest, GameIsAskedToRepaintAfterEachWindowHasGone) {
  repaints = 0;
  host.onWindowClosed([] { ++repaints; });
  MessageDialog d;
  d.look = [] { EXPECT_EQ(repaints, 0); };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_EQ(repaints, 1);
  {
    WindowUser user{respond(GTK_TYPE_MESSAGE_DIALOG, GTK_RESPONSE_OK)};
    EXPECT_EQ(messageBox("Saved.", "Save"), kIdOk);
  }
  EXPECT_EQ(repaints, 2);
  host.onWindowClosed(nullptr);
}

class FileChooserTest : public GtkHostTest {
 protected:
  FileChooserRequest saveRequest() {
    return {true, "Save Game", {{"Save Games (*.gam)", "*.gam"}}, "Vexalune.gam", ".gam", true};
  }
  TempWorkingDir dir;
  const std::filesystem::path& folder = dir.path();
};

// Types `name` into the chooser and presses Save. The chooser reads its folder and completes
// names for a moment after it appears; the user waits for that, as a person would.
WindowUser::Action typeName(const std::string& name, std::string* proposed = nullptr) {
  return [=, ticks = 0]() mutable {
    GtkWidget* w = shownWindow(GTK_TYPE_FILE_CHOOSER_DIALOG);
    if (!w) return false;
    GtkFileChooser* fc = GTK_FILE_CHOOSER(w);
    if (++ticks == 5) {
      if (proposed) {
        gchar* current = gtk_file_chooser_get_current_name(fc);
        *proposed = current ? current : "";
        g_free(current);
      }
      gtk_file_chooser_set_current_name(fc, name.c_str());
    }
    if (ticks < 15) return false;
    gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_ACCEPT);
    return true;
  };
}

TEST_F(FileChooserTest, SaveAddsTheDefaultExtension) {
  std::string proposed;
  WindowUser user{typeName("mine", &proposed)};
  EXPECT_EQ(chooseFile(saveRequest()), (folder / "mine.gam").string());
  EXPECT_EQ(proposed, "Vexalune.gam");
}

TEST_F(FileChooserTest, OverwriteIsConfirmed) {
  std::ofstream(folder / "mine.gam") << "old";
  std::string question, proposedAgain;
  {
    // No: the chooser comes back proposing the name; then Cancel.
    WindowUser user{typeName("mine"), respond(GTK_TYPE_MESSAGE_DIALOG, GTK_RESPONSE_NO, &question),
                    [&] {
                      GtkWidget* w = shownWindow(GTK_TYPE_FILE_CHOOSER_DIALOG);
                      if (!w) return false;
                      gchar* n = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(w));
                      proposedAgain = n ? n : "";
                      g_free(n);
                      gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_CANCEL);
                      return true;
                    }};
    EXPECT_EQ(chooseFile(saveRequest()), std::nullopt);
    EXPECT_TRUE(user.done());
  }
  EXPECT_EQ(question, "Save Game|mine.gam already exists.\nDo you want to replace it?");
  EXPECT_EQ(proposedAgain, "mine.gam");
  {
    WindowUser user{typeName("mine.gam"), respond(GTK_TYPE_MESSAGE_DIALOG, GTK_RESPONSE_YES)};
    EXPECT_EQ(chooseFile(saveRequest()), (folder / "mine.gam").string());
  }
}

TEST_F(FileChooserTest, CancelGivesNothing) {
  WindowUser user{respond(GTK_TYPE_FILE_CHOOSER_DIALOG, GTK_RESPONSE_CANCEL)};
  FileChooserRequest open = saveRequest();
  open.save = false;
  EXPECT_EQ(chooseFile(open), std::nullopt);
}

TEST_F(GtkHostTest, NoticeShowsItsLinesUntilHidden) {
  showNotice({"Computing...", "Please Wait."});
  auto visibleNotice = [] {
    GList* all = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* l = all; l; l = l->next)
      if (gtk_window_get_window_type(GTK_WINDOW(l->data)) == GTK_WINDOW_POPUP &&
          gtk_widget_get_visible(GTK_WIDGET(l->data)))
        found = GTK_WIDGET(l->data);
    g_list_free(all);
    return found;
  };
  GtkWidget* notice = visibleNotice();
  ASSERT_NE(notice, nullptr);
  GtkWidget* box = gtk_bin_get_child(GTK_BIN(notice));
  GList* labels = gtk_container_get_children(GTK_CONTAINER(box));
  ASSERT_EQ(g_list_length(labels), 2u);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(g_list_nth_data(labels, 1))), "Please Wait.");
  g_list_free(labels);
  hideNotice();
  EXPECT_EQ(visibleNotice(), nullptr);
}

// A stand-in for the GLUT window on its own X connection, as the game has it.
class GameWindowTest : public GtkHostTest {
 protected:
  void SetUp() override {
    GtkHostTest::SetUp();
    if (IsSkipped()) return;
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 639, 479, 0, 0, 0);
    XSelectInput(display, window,
                 KeyPressMask | ButtonPressMask | StructureNotifyMask | ExposureMask);
    XMapWindow(display, window);
    XEvent ev;
    do XNextEvent(display, &ev);
    while (ev.type != MapNotify);
    host.attachGameWindow(display, window);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
    GtkHostTest::TearDown();
  }
  void sendToGame(int type) {
    XEvent ev{};
    ev.type = type;
    ev.xany.window = window;
    if (type == ClientMessage) {
      ev.xclient.format = 32;
      ev.xclient.message_type = XInternAtom(display, "VQ_TEST", False);
    }
    XSendEvent(display, window, False, NoEventMask, &ev);
    XFlush(display);
  }
  Display* display = nullptr;
  Window window = 0;
};

TEST_F(GameWindowTest, DialogIsCentredFocusedAndLeavesNoInputBehind) {
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(host.gameWindowActive());
  DrivenSample d(host);
  int x = -1, y = -1, w = 0, h = 0;
  bool activeWhileOpen = true;
  d.user = [&](DrivenSample& s) {
    GtkWidget* window = static_cast<GtkWidget*>(host.windowOf(s));
    gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
    w = gtk_widget_get_allocated_width(window);
    h = gtk_widget_get_allocated_height(window);
    activeWhileOpen = host.gameWindowActive();
    // Clicks and keys aimed at the game while the dialog is open.
    sendToGame(ButtonPress);
    sendToGame(KeyPress);
    sendToGame(ClientMessage);
    s.endDialog(kIdOk);
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_NEAR(x, (639 - w) / 2, 2);
  EXPECT_NEAR(y, (479 - h) / 2, 2);
  EXPECT_FALSE(activeWhileOpen);
  XEvent ev;
  EXPECT_FALSE(XCheckTypedWindowEvent(display, window, ButtonPress, &ev));
  EXPECT_FALSE(XCheckTypedWindowEvent(display, window, KeyPress, &ev));
  EXPECT_TRUE(XCheckTypedWindowEvent(display, window, ClientMessage, &ev));  // not input: kept
}

TEST_F(GameWindowTest, WhileADialogIsOpenTheGameWindowIsNotActiveWithNobodyFocused) {
  DrivenSample d(host);
  bool activeWhileOpen = true;
  d.user = [&](DrivenSample& s) {
    // Without a window manager the focus may be PointerRoot, which alone counts as active.
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    activeWhileOpen = host.gameWindowActive();
    s.endDialog(kIdOk);
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(d.acted);
  EXPECT_FALSE(activeWhileOpen);
  EXPECT_TRUE(host.gameWindowActive()) << "PointerRoot, no dialog: active";
}

// A dialog that looks at the host while it is being opened: its window is not shown yet.
class OpeningDialog : public Dialog {
 public:
  OpeningDialog() : Dialog("Opening", 80, 40) {
    add(ControlKind::PushButton, kIdOk, "OK", {20, 20, 40, 14}).isDefault = true;
  }
  std::function<void()> look;
  void onInit() override {
    if (look) look();
    endDialog(kIdOk);
  }
};

TEST_F(GameWindowTest, WhileADialogOpensTheGameWindowIsNotActive) {
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  ASSERT_TRUE(host.gameWindowActive());
  OpeningDialog d;
  bool looked = false, activeWhileOpening = true;
  d.look = [&] {
    looked = true;
    activeWhileOpening = host.gameWindowActive();
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(looked);
  EXPECT_FALSE(activeWhileOpening) << "the game window still had the focus";
  EXPECT_TRUE(host.gameWindowActive()) << "active again once the dialog has gone";
}

// Keys typed one by one, as a user types them, into control `id` of the sample dialog: after
// each group of keys the control holds its text; `changes` edits were reported in all.
struct KeyGroup {
  std::vector<guint> keys;
  const char* text;
};
void typeIntoSample(GtkHost& host, int id, const std::vector<KeyGroup>& groups, int changes) {
  DrivenSample d(host);
  d.user = [&](DrivenSample& s) {
    GtkWidget* window = static_cast<GtkWidget*>(host.windowOf(s));
    GtkWidget* control = widget(host, s, id);
    gtk_widget_grab_focus(control);
    for (const KeyGroup& group : groups) {
      for (guint key : group.keys) sendKey(window, key);
      EXPECT_EQ(s.text(id), group.text) << "after " << group.keys.size() << " keys";
      EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(control)), group.text);
    }
    EXPECT_EQ(s.editChanges[id], changes);
    s.endDialog(kIdOk);
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_TRUE(d.acted);
}

TEST_F(GtkHostTest, TypedKeyByKeyTheNameFieldHoldsItsLimit) {
  typeIntoSample(host, kSampleName,
                 {{{GDK_KEY_1, GDK_KEY_2, GDK_KEY_3, GDK_KEY_4}, "1234"},
                  {{GDK_KEY_5}, "12345"},  // the fifth key reaches the limit
                  {{GDK_KEY_6, GDK_KEY_7, GDK_KEY_a}, "12345"}},
                 5);
}

TEST_F(GtkHostTest, TheArrowKeysOfASpinsFieldCountUpAndDown) {
  typeIntoSample(host, kSampleCount,
                 {{{GDK_KEY_Up}, "4"},
                  {{GDK_KEY_KP_Up, GDK_KEY_Up}, "6"},
                  {{GDK_KEY_Down}, "5"},
                  {{GDK_KEY_KP_Down, GDK_KEY_Down, GDK_KEY_Down}, "2"}},
                 7);
}

TEST_F(GtkHostTest, NumbersStayInTheCLocale) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ(text, "1.5");
  EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
}

TEST_F(GtkHostTest, TextsAreLatin1BytesInTheGame) {
  DrivenSample d(host);
  d.user = [&](DrivenSample& s) {
    GtkWidget* count = widget(host, s, kSampleCount);
    s.setText(kSampleCount, "D\xE9j\xE0");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(count)), "D\u00e9j\u00e0");
    gtk_entry_set_text(GTK_ENTRY(count), "\u00c5se \u20ac");  // the euro sign has no byte
    EXPECT_EQ(s.text(kSampleCount), "\xC5se ?");
    s.endDialog(kIdOk);
  };
  EXPECT_EQ(d.run(), kIdOk);
}

TEST_F(GameWindowTest, ActiveWhenItOrNobodyHasTheFocus) {
  Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 700, 0, 50, 50, 0, 0, 0);
  XMapWindow(display, other);
  XSync(display, False);
  const std::pair<Window, bool> cases[] = {
      {window, true}, {DefaultRootWindow(display), true}, {PointerRoot, true}, {other, false}};
  for (auto [focus, active] : cases) {
    XSetInputFocus(display, focus, RevertToParent, CurrentTime);
    XSync(display, False);
    EXPECT_EQ(host.gameWindowActive(), active) << focus;
  }
  XDestroyWindow(display, other);
}

// The window manager's icon property of an X window: sizes and ARGB pixels as 32-bit items.
std::vector<unsigned long> iconProperty(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1L << 24,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands 32-bit items over as longs, sign-extended: only the low 32 bits count.
    const unsigned long* longs = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) items.push_back(longs[i] & 0xFFFFFFFFul);
  }
  if (data) XFree(data);
  return items;
}

// The sizes listed in an icon property, in order; empty when it is malformed.
std::vector<int> iconSizes(const std::vector<unsigned long>& property) {
  std::vector<int> sizes;
  for (size_t at = 0; at + 2 <= property.size();) {
    const unsigned long w = property[at], h = property[at + 1];
    if (w != h || at + 2 + w * h > property.size()) return {};
    sizes.push_back(static_cast<int>(w));
    at += 2 + w * h;
  }
  return sizes;
}

// The game's own icons, made by the image tool into the build's image folder.
std::vector<std::string> gameIconFiles(std::initializer_list<int> sizes) {
  std::vector<std::string> files;
  for (int size : sizes)
    files.push_back(std::string(VQ_BINARY_DIR) + "/data/icon_" + std::to_string(size) + ".png");
  return files;
}

TEST_F(GameWindowTest, GameWindowAndDialogsWearTheIcon) {
  std::vector<std::string> files = gameIconFiles({16, 32, 48});
  files.insert(files.begin() + 1, "/nonexistent/icon_24.png");  // passed over
  ASSERT_EQ(host.setIcons(files), 3);

  const std::vector<unsigned long> game = iconProperty(display, window);
  ASSERT_EQ(iconSizes(game), (std::vector<int>{16, 32, 48}));
  // The pixels are those of the file, as alpha, red, green, blue from the high byte down.
  GdkPixbuf* file = gdk_pixbuf_new_from_file(files[2].c_str(), nullptr);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(file));
  const int stride = gdk_pixbuf_get_rowstride(file);
  const guchar* pixels = gdk_pixbuf_read_pixels(file);
  const size_t second = 2 + 16 * 16 + 2;  // the 32-pixel icon's first pixel
  for (auto [x, y] : {std::pair{16, 16}, std::pair{0, 0}, std::pair{5, 12}}) {
    const guchar* p = pixels + y * stride + x * 4;
    const unsigned long argb =
        static_cast<unsigned long>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
    EXPECT_EQ(game[second + y * 32 + x], argb) << x << "," << y;
  }
  // The planet is opaque in the middle, the corners are clear.
  EXPECT_EQ(game[second + 16 * 32 + 16] >> 24, 0xFFu);
  EXPECT_EQ(game[second] >> 24, 0u);
  g_object_unref(file);

  // Every window of the host has the same icons by default.
  GList* defaults = gtk_window_get_default_icon_list();
  EXPECT_EQ(g_list_length(defaults), 3u);
  g_list_free(defaults);
  std::vector<int> dialogSizes;
  DrivenSample d(host);
  d.user = [&](DrivenSample& s) {
    GdkWindow* shown = gtk_widget_get_window(static_cast<GtkWidget*>(host.windowOf(s)));
    dialogSizes = iconSizes(iconProperty(GDK_WINDOW_XDISPLAY(shown), GDK_WINDOW_XID(shown)));
    s.endDialog(kIdOk);
  };
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_EQ(dialogSizes, (std::vector<int>{16, 32, 48}));
}

TEST_F(GameWindowTest, GameWindowCarriesItsClass) {
  host.nameGameWindowClass("vorquendalithsar", "Vorquendalithsar");
  XClassHint hint{};
  ASSERT_NE(XGetClassHint(display, window, &hint), 0);
  EXPECT_STREQ(hint.res_name, "vorquendalithsar");
  EXPECT_STREQ(hint.res_class, "Vorquendalithsar");
  XFree(hint.res_name);
  XFree(hint.res_class);
}

TEST_F(GameWindowTest, NoReadableIconLeavesTheWindowsAlone) {
  EXPECT_EQ(host.setIcons({"/nonexistent/icon_16.png", std::string(VQ_SOURCE_DIR) + "/README.md"}),
            0);
  EXPECT_TRUE(iconProperty(display, window).empty());
}

TEST_F(GtkHostTest, WithoutAGameWindowItCountsAsActive) {
  EXPECT_TRUE(host.gameWindowActive());
}

}  // namespace

namespace {

TEST_F(GameWindowTest, PointerIsReadInTheGameWindowsPixels) {
  // Away from the screen's corner, so that window and screen positions differ.
  XMoveWindow(display, window, 100, 50);
  XSync(display, False);
  XWarpPointer(display, 0, window, 0, 0, 0, 0, 37, 41);
  XSync(display, False);
  int x = -1, y = -1;
  ASSERT_TRUE(host.pointerInGameWindow(&x, &y));
  EXPECT_EQ(x, 37);
  EXPECT_EQ(y, 41);
  GtkHost detached;
  EXPECT_FALSE(detached.pointerInGameWindow(&x, &y));  // no game window: it cannot tell
}

}  // namespace

namespace {

// A drawing saved as a PNG: scaled to the width asked for, its shapes where they belong; a
// place that cannot be written leaves no file.
TEST_F(GtkHostTest, ADrawingIsSavedAsAPngOfItsShapes) {
  TempFolder folder;
  Drawing d;
  d.width = 100;
  d.height = 50;
  d.background = 0x000010;
  d.shapes.push_back({DrawShape::Kind::Rect, 10, 10, 20, 20, 0xFF0000, ""});
  d.shapes.push_back({DrawShape::Kind::Text, 50, 40, 0, 12, 0xFFFFFF, "Vulcan"});
  const std::string path = folder.path("battle.png");
  ASSERT_TRUE(saveDrawingAsPng(d, 200, path));
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 200);
  EXPECT_EQ(cairo_image_surface_get_height(image), 100);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  auto pixel = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, data + y * stride + x * 4, 4);
    return v & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(40, 40), 0xFF0000u);  // inside the rectangle (20..60 in pixels)
  EXPECT_EQ(pixel(61, 40), 0x000010u);  // just past it
  EXPECT_EQ(pixel(5, 5), 0x000010u);
  int lit = 0;  // the text's letters, somewhere right of x 100 and above y 80
  for (int y = 50; y < 82; ++y)
    for (int x = 100; x < 200; ++x) lit += pixel(x, y) != 0x000010u;
  EXPECT_GT(lit, 20);
  cairo_surface_destroy(image);
  EXPECT_FALSE(saveDrawingAsPng(d, 200, folder.path("none/battle.png")));
  EXPECT_FALSE(std::filesystem::exists(folder.path("none/battle.png.part")));
}

}  // namespace
