// The benchmarks' big form: a flat grid of n x n quadrilaterals (or twice as many triangles)
// over a 600-unit square.
#pragma once

#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"

#include <initializer_list>
#include <vector>

/// Fills a form with one layer of n x n quadrilaterals over (n + 1)^2 shared points,
/// in the z = 0 plane from -300 to 300 on x and y; with `triangles`, each
/// quadrilateral is two triangles.
inline void BuildGridForm(VObject& form, int n, bool triangles = false) {
    auto* layer = new VLayer;
    form.AddLayer(layer);
    std::vector<VPoint*> points;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            points.push_back(new VPoint({-300 + 600.0 * i / n, -300 + 600.0 * j / n, 0}));
            form.AddPoint(points.back());
        }
    auto at = [&](int i, int j) { return points[size_t(i * (n + 1) + j)]; };
    auto add = [&](std::initializer_list<VPoint*> ring) {
        auto* polygon = new VPolygon;
        for (VPoint* p : ring)
            polygon->AddPoint(p);
        layer->AddPolygon(polygon);
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            VPoint *a = at(i, j), *b = at(i + 1, j), *c = at(i + 1, j + 1), *d = at(i, j + 1);
            if (triangles) {
                add({a, b, c});
                add({a, c, d});
            } else {
                add({a, b, c, d});
            }
        }
    form.RefreshDerived();
}
