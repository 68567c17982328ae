// How the game's own dialogs look in the GTK host: the caption-less credits in their larger
// font, and the Events text on the theme's menu colour. Each dialog is looked at once its
// window is on screen and then closed with its OK button.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/about_dialog.h"
#include "dialogs/events_dialog.h"
#include "gtk_host_fixture.h"

namespace {

class DialogLooksTest : public GtkHostTest {
 protected:
  GtkWidget* widget(Dialog& d, int id) { return static_cast<GtkWidget*>(host.widgetOf(d, id)); }

  // Runs `d` through the host; once its window is mapped, `look` sees it and OK closes it.
  // Returns the dialog's result; `looked` tells whether `look` ran.
  int runAndLook(Dialog& d, const std::function<void(GtkWidget* window)>& look, bool* looked) {
    struct Watch {
      DialogLooksTest* test;
      Dialog* dialog;
      const std::function<void(GtkWidget*)>* look;
      bool* looked;
      int ticks = 0;
    } watch{this, &d, &look, looked};
    *looked = false;
    guint source = g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
          Watch* w = static_cast<Watch*>(data);
          GtkWidget* window = static_cast<GtkWidget*>(w->test->host.windowOf(*w->dialog));
          if (*w->looked || !window) return G_SOURCE_CONTINUE;
          if (!gtk_widget_get_mapped(window) && ++w->ticks < 100) return G_SOURCE_CONTINUE;
          *w->looked = true;
          (*w->look)(window);
          gtk_button_clicked(GTK_BUTTON(w->test->widget(*w->dialog, kIdOk)));
          return G_SOURCE_CONTINUE;
        },
        &watch);
    int result = d.run();
    g_source_remove(source);
    return result;
  }
};

// The font size of a widget's texts, in points.
double fontPoints(GtkWidget* w) {
  GtkStyleContext* style = gtk_widget_get_style_context(w);
  PangoFontDescription* font = nullptr;
  gtk_style_context_get(style, gtk_style_context_get_state(style), "font", &font, nullptr);
  double points = pango_font_description_get_size(font) / static_cast<double>(PANGO_SCALE);
  pango_font_description_free(font);
  return points;
}

// The labels of a window, in the order they were placed.
std::vector<GtkWidget*> labelsOf(GtkWidget* window) {
  std::vector<GtkWidget*> labels;
  GtkWidget* fixed = gtk_bin_get_child(GTK_BIN(window));
  GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));
  for (GList* l = children; l; l = l->next)
    if (GTK_IS_LABEL(l->data)) labels.push_back(GTK_WIDGET(l->data));
  g_list_free(children);
  return labels;
}

TEST_F(DialogLooksTest, AboutHasNoCaptionAndTenPointTextsThatFit) {
  AboutDialog about("1.0.0");
  bool looked = false;
  int width = 0, height = 0;
  bool decorated = true;
  std::vector<double> sizes;
  std::string title;
  int linesTooLong = 0;
  EXPECT_EQ(runAndLook(
                about,
                [&](GtkWidget* window) {
                  decorated = gtk_window_get_decorated(GTK_WINDOW(window));
                  gtk_window_get_size(GTK_WINDOW(window), &width, &height);
                  std::vector<GtkWidget*> labels = labelsOf(window);
                  ASSERT_FALSE(labels.empty());
                  title = gtk_label_get_text(GTK_LABEL(labels.front()));
                  for (GtkWidget* label : labels) {
                    sizes.push_back(fontPoints(label));
                    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
                    int textWidth = 0, textHeight = 0;
                    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
                    if (pango_layout_get_line_count(layout) != 1 ||
                        textWidth > gtk_widget_get_allocated_width(label))
                      ++linesTooLong;
                  }
                  sizes.push_back(fontPoints(widget(about, kIdOk)));
                },
                &looked),
            kIdOk);
  ASSERT_TRUE(looked);
  EXPECT_FALSE(decorated);
  EXPECT_EQ(width, GtkHost::pixels(207));
  EXPECT_EQ(height, GtkHost::pixels(235));
  EXPECT_EQ(title, "VORQUENDALITHSAR");
  for (double points : sizes) EXPECT_DOUBLE_EQ(points, 10.0);
  EXPECT_EQ(linesTooLong, 0);
}

// The colour at pixel (x, y) of what `w` draws.
GdkRGBA drawnColour(GtkWidget* w, int x, int y) {
  int width = gtk_widget_get_allocated_width(w), height = gtk_widget_get_allocated_height(w);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(w, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  cairo_surface_destroy(surface);
  return GdkRGBA{((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                 (pixel & 0xFF) / 255.0, 1.0};
}

bool sameColour(const GdkRGBA& a, const GdkRGBA& b) {
  auto close = [](double x, double y) { return std::abs(x - y) < 1.5 / 255.0; };
  return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

std::string text(const GdkRGBA& c) {
  gchar* s = gdk_rgba_to_string(&c);
  std::string result = s;
  g_free(s);
  return result;
}

TEST_F(DialogLooksTest, TheEventsTextLiesOnTheThemesMenuColour) {
  // A theme whose window face is not the white of text fields, and then the same theme with
  // another face colour: the Events text follows the theme each time.
  const char* faces[] = {nullptr, "rgb(51,102,153)"};
  for (const char* face : faces) {
    GtkCssProvider* theme = nullptr;
    if (face) {
      theme = gtk_css_provider_new();
      std::string rule = std::string("@define-color theme_bg_color ") + face + ";";
      gtk_css_provider_load_from_data(theme, rule.c_str(), -1, nullptr);
      gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(theme),
                                                GTK_STYLE_PROVIDER_PRIORITY_USER);
    }
    EventsDialog events("A battle.");
    bool looked = false;
    GdkRGBA face_colour{}, white_colour{}, drawn{};
    EXPECT_EQ(
        runAndLook(
            events,
            [&](GtkWidget* window) {
              GtkStyleContext* style = gtk_widget_get_style_context(window);
              ASSERT_TRUE(gtk_style_context_lookup_color(style, "theme_bg_color", &face_colour));
              ASSERT_TRUE(gtk_style_context_lookup_color(style, "theme_base_color", &white_colour));
              GtkWidget* view = widget(events, EventsDialog::kTextId);
              // Below the one line of text, inside the box.
              drawn = drawnColour(view, gtk_widget_get_allocated_width(view) - 4,
                                  gtk_widget_get_allocated_height(view) - 4);
            },
            &looked),
        kIdOk);
    if (theme) {
      gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                   GTK_STYLE_PROVIDER(theme));
      g_object_unref(theme);
    }
    ASSERT_TRUE(looked);
    if (face) {
      GdkRGBA wanted{};
      ASSERT_TRUE(gdk_rgba_parse(&wanted, face));
      EXPECT_TRUE(sameColour(face_colour, wanted)) << text(face_colour);
    }
    EXPECT_FALSE(sameColour(face_colour, white_colour)) << "the theme gives no other colour";
    EXPECT_TRUE(sameColour(drawn, face_colour)) << text(drawn) << " is not " << text(face_colour);
  }
}

TEST_F(DialogLooksTest, AFiveFleetBattleFitsTheEventsBoxWithoutAScrollBar) {
  // Seven lines and the empty line after the last fleet's line break.
  EventsDialog events(
      "There is a battle on the neutral Planet Magrathea. \nInvolving the following fleets.\n"
      "Neutral  002 (0)  TL: 1.07\nVela  008 (0)  TL: 3.26\nPlayer2  007 (0)  TL: 3.24\n"
      "Player3  002 (0)  TL: 3.28\nPlayer4  007 (0)  TL: 3.15\n");
  bool looked = false;
  bool barShown = true;
  int textWidth = 0, boxWidth = 0;
  EXPECT_EQ(runAndLook(
                events,
                [&](GtkWidget*) {
                  while (gtk_events_pending()) gtk_main_iteration();
                  GtkWidget* view = widget(events, EventsDialog::kTextId);
                  GtkWidget* scrolled = gtk_widget_get_parent(view);
                  GtkWidget* bar =
                      gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrolled));
                  barShown = gtk_widget_get_visible(bar) && gtk_widget_get_mapped(bar);
                  textWidth = gtk_widget_get_allocated_width(view);
                  boxWidth = gtk_widget_get_allocated_width(scrolled);
                },
                &looked),
            kIdOk);
  ASSERT_TRUE(looked);
  EXPECT_FALSE(barShown);
  EXPECT_GE(textWidth, boxWidth - 2);  // only the frame beside the text
}

}  // namespace
