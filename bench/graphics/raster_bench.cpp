// Filling figures at 1024 x 1024 with anti-aliasing: our scanline rasterizer against QPainter
// filling the same polygons into a QImage (premultiplied ARGB, antialiasing on). Run both
// sides of a shape close together; the goal is at most 3 times QPainter's time.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/gdiplus/fill/scanline_rasterizer.h"

namespace {

using namespace vantrel::platform::gdiplus;

constexpr int kSize = 1024;
constexpr unsigned kColour = 0xFF1F3F7F;

using Points = std::vector<FigurePoint>;

std::vector<Points> EllipseFigures() {
  Points ellipse;
  for (int k = 0; k < 1024; ++k) {
    const double angle = 2 * std::numbers::pi * k / 1024;
    ellipse.push_back({static_cast<float>(512.3 + 480 * std::cos(angle)),
                       static_cast<float>(511.7 + 300 * std::sin(angle))});
  }
  return {ellipse};
}

std::vector<Points> StarFigures() {
  Points star;
  for (int k = 0; k < 2000; ++k) {
    const double angle = std::numbers::pi * k / 1000;
    const double radius = k % 2 ? 200 : 500;
    star.push_back({static_cast<float>(512 + radius * std::cos(angle)),
                    static_cast<float>(512 + radius * std::sin(angle))});
  }
  return {star};
}

// Lines of small glyph-like outlines: a wobbly ring of 13 to 24 points at 10 x 14 pixels, with
// a counter (an inner ring of 8 to 12 points, running the other way) in about half of them.
std::vector<Points> GlyphPageFigures() {
  std::mt19937 random(1);
  std::vector<Points> figures;
  for (double baseline = 20; baseline < kSize - 4; baseline += 18) {
    for (double left = 6; left < kSize - 14; left += 11) {
      const double cx = left + 5, cy = baseline - 7;
      auto ring = [&](double rx, double ry, int points, bool reversed) {
        Points figure;
        for (int k = 0; k < points; ++k) {
          const double angle = 2 * std::numbers::pi * (reversed ? points - k : k) / points;
          const double wobble = 1 + 0.2 * std::uniform_real_distribution<double>(-1, 1)(random);
          figure.push_back({static_cast<float>(cx + rx * wobble * std::cos(angle)),
                            static_cast<float>(cy + ry * wobble * std::sin(angle))});
        }
        figures.push_back(figure);
      };
      ring(5, 7, 13 + static_cast<int>(random() % 12), false);
      if (random() % 2) ring(2.5, 4, 8 + static_cast<int>(random() % 5), true);
    }
  }
  return figures;
}

void Ours(benchmark::State& state, std::vector<Points> (*make)()) {
  const std::vector<Points> points = make();
  const std::vector<Figure> figures(points.begin(), points.end());
  std::vector<std::uint8_t> memory(std::size_t{kSize} * kSize * 4, 0);
  const PixelView pixels{memory.data(), kSize, kSize, kSize * 4, StoredFormat::Pargb32};
  for (auto _ : state) {
    PaintFigures(pixels, figures, FillModeAlternate, kColour, true);
    benchmark::DoNotOptimize(memory.data());
  }
}

void Qt(benchmark::State& state, std::vector<Points> (*make)()) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const Points& figure : make()) {
    QPolygonF polygon;
    for (const FigurePoint& p : figure) polygon << QPointF(p.x, p.y);
    path.addPolygon(polygon);
    path.closeSubpath();
  }
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QBrush brush{QColor::fromRgba(kColour)};
  for (auto _ : state) {
    painter.fillPath(path, brush);
    benchmark::DoNotOptimize(image.constBits());
  }
}

// QPainter's other way to the same pixels: one path per glyph (an outer ring with the counter
// that follows it), as a text renderer fills glyph by glyph.
void QtPieces(benchmark::State& state, std::vector<Points> (*make)()) {
  std::vector<QPainterPath> pieces;
  for (const Points& figure : make()) {
    QPolygonF polygon;
    for (const FigurePoint& p : figure) polygon << QPointF(p.x, p.y);
    // Counters have fewer than 13 points.
    if (pieces.empty() || figure.size() >= 13) {
      pieces.emplace_back().setFillRule(Qt::OddEvenFill);
    }
    pieces.back().addPolygon(polygon);
    pieces.back().closeSubpath();
  }
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QBrush brush{QColor::fromRgba(kColour)};
  for (auto _ : state) {
    for (const QPainterPath& piece : pieces) painter.fillPath(piece, brush);
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK_CAPTURE(QtPieces, glyphPage, GlyphPageFigures)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Ours, ellipse, EllipseFigures)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Qt, ellipse, EllipseFigures)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, star2000, StarFigures)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Qt, star2000, StarFigures)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, glyphPage, GlyphPageFigures)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Qt, glyphPage, GlyphPageFigures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
