// The SWF encoders in process: records, shape tags, placement, and a whole
// slide as the slideshow builds it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "swf/SwfCxform.h"
#include "swf/SwfMatrix.h"
#include "swf/SwfMovie.h"
#include "swf/SwfRect.h"
#include "swf/SwfShape.h"

namespace {

void BM_RectEncode(benchmark::State& state) {
  SwfRect rect;
  rect.Set(0, 0, 640, 480);
  for (auto _ : state) benchmark::DoNotOptimize(rect.Encode());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RectEncode);

void BM_MatrixSetEncode(benchmark::State& state) {
  SwfMatrix matrix;
  float angle = 0;
  for (auto _ : state) {
    angle += 0.25f;
    matrix.Set(angle, angle, -angle, angle, 10.5f, 20.25f);
    benchmark::DoNotOptimize(matrix.Encode());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixSetEncode);

void BM_CxformEncode(benchmark::State& state) {
  const SwfCxformTerms terms = {{1, 0.5f, 2, 1}, {10, -20, 30, 0}};
  for (auto _ : state) {
    SwfCxform cxform(&terms);
    benchmark::DoNotOptimize(cxform.Encode());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CxformEncode);

// The slideshow's slide shape: styles, four edges, a rotation, the tag.
void BM_SlideShapeTag(benchmark::State& state) {
  const float origin[2] = {0, 0};
  for (auto _ : state) {
    SwfShape shape(2, 0, 0, 640, 480, 4);
    shape.AddLineStyle(3, {0, 0, 0, 255});
    shape.AddBitmapFill(1, kSwfFillRepeatingBitmap, 0, 0, 640, 480, 0, 0, 640, 480);
    shape.ChangeStyle(1, 1, 0, origin);
    shape.AddStraightEdge(640, 0);
    shape.AddStraightEdge(0, 480);
    shape.AddStraightEdge(-640, 0);
    shape.AddStraightEdge(0, -480);
    shape.Rotate(30);
    benchmark::DoNotOptimize(shape.GetTagBytes());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlideShapeTag);

// A shape of many curved and straight edges: the record bit stream.
void BM_ShapeRecords(benchmark::State& state) {
  SwfShape shape(1, -100, -100, 100, 100, 1);
  shape.AddSolidFill({10, 20, 30, 255});
  shape.ChangeStyle(0, 1, 0, nullptr);
  for (int i = 0; i < state.range(0); ++i) {
    shape.AddCurvedEdge(static_cast<float>(i % 17), -3.5f, 2.25f, static_cast<float>(i % 5));
    shape.AddStraightEdge(-1.5f, static_cast<float>(i % 11));
  }
  for (auto _ : state) benchmark::DoNotOptimize(shape.EncodeRecords(1, 0));
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_ShapeRecords)->Arg(1000);

// Placements appended to a movie that has no file: the tag stream in memory.
void BM_PlaceObject(benchmark::State& state) {
  SwfShape shape(7, 0, 0, 100, 100, 10);
  shape.Rotate(45);
  const SwfCxformTerms terms = {{1, 1, 1, 0.5f}, {0, 0, 0, 0}};
  SwfMovie movie;
  int depth = 0;
  for (auto _ : state) {
    movie.PlaceObject(&shape, ++depth, &terms, 0, true);
    if (depth % 4096 == 0) movie.Reset();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlaceObject);

}  // namespace

BENCHMARK_MAIN();
