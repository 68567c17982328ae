// Graph controls: the axes chosen for their lines, and what the scripted host lets a test read.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/scripted_host.h"
#include "toolkit/dialog.h"

namespace {

// One line with a fixed name and colour, since the tests here look only at its points.
GraphSeries line(std::vector<GraphPoint> points) {
  return GraphSeries{"line", 0xFF0000, std::move(points)};
}

struct AxesCase {
  double top;
  double step, yMax;
};

// The step goes 1, 2, 5, 10, 20, 50 and so on, and the axis ends at the first multiple of it that
// reaches the top. A top of 10 fits five steps of 2; 10.5 would need a sixth, so the step becomes
// 5 and the axis ends at 15. A top of 0 still gets an axis of height 1.
TEST(GraphAxes, TheStepIsTheSmallestOneTwoOrFiveThatCoversTheTop) {
  const AxesCase cases[] = {
      {0, 1, 1},
      {1, 1, 1},
      {5, 1, 5},
      {5.5, 2, 6},
      {10, 2, 10},
      {10.5, 5, 15},
      {25, 5, 25},
      {26, 10, 30},
      {50, 10, 50},
      {51, 20, 60},
      {999, 200, 1000},
      {1001, 500, 1500},
      {2400000, 500000, 2500000},
  };
  for (const AxesCase& c : cases) {
    const GraphAxes axes = graphAxes({line({{1, 0}, {2, c.top}})});
    EXPECT_DOUBLE_EQ(axes.yStep, c.step) << c.top;
    EXPECT_DOUBLE_EQ(axes.yMax, c.yMax) << c.top;
    EXPECT_LE(axes.yMax / axes.yStep, kGraphYSteps) << c.top;
  }
}

TEST(GraphAxes, TheXAxisSpansEveryPointOfEveryLine) {
  // The ends come from different lines: 9 from the first, 1 from the second. The line without
  // points must not pull the minimum to 0.
  GraphAxes axes = graphAxes({line({{3, 1}, {9, 2}}), line({{1, 7}}), line({})});
  EXPECT_DOUBLE_EQ(axes.xMin, 1);
  EXPECT_DOUBLE_EQ(axes.xMax, 9);
  EXPECT_DOUBLE_EQ(axes.yMax, 8);      // steps of 2 cover 7
  axes = graphAxes({line({{4, 2}})});  // one round still has a width
  EXPECT_DOUBLE_EQ(axes.xMin, 4);
  EXPECT_DOUBLE_EQ(axes.xMax, 5);
  // Without any line the axes still have a width and a height of 1.
  axes = graphAxes({});
  EXPECT_DOUBLE_EQ(axes.xMin, 0);
  EXPECT_DOUBLE_EQ(axes.xMax, 1);
  EXPECT_DOUBLE_EQ(axes.yMax, 1);
}

// The label is there as a control of the wrong kind for readGraph.
class GraphDialog : public Dialog {
 public:
  static constexpr int kGraph = 5, kLabel = 6;
  GraphDialog() : Dialog("Graph", 100, 100) {
    add(ControlKind::Graph, kGraph, "Planets", {5, 5, 90, 80});
    add(ControlKind::Label, kLabel, "x", {5, 88, 20, 8});
  }
};

TEST(GraphControl, TheScriptedHostShowsTheLinesOfAGraph) {
  ScriptedHost host;
  GraphDialog d;
  EXPECT_TRUE(d.series(GraphDialog::kGraph).empty());
  d.setSeries(GraphDialog::kGraph, {line({{1, 2}, {2, 3}})});
  d.setSeries(99, {line({{1, 2}})});  // no such control: ignored
  EXPECT_TRUE(d.series(99).empty());
  // Filled inside the step but checked after the run, so a step that was never called shows up as
  // an empty result.
  std::vector<GraphSeries> seen;
  host.onNextDialog([&](Dialog& dialog, ScriptedHost& h) {
    seen = h.readGraph(dialog, GraphDialog::kGraph);
    EXPECT_NONFATAL_FAILURE(h.readGraph(dialog, GraphDialog::kLabel), "wrong kind");
    h.pressEscape(dialog);
  });
  d.run();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].points, (std::vector<GraphPoint>{{1, 2}, {2, 3}}));
}

}  // namespace
