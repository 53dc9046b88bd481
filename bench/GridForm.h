// The benchmarks' big form: a flat grid of n x n quadrilaterals over a 600-unit square.
#pragma once

#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"

#include <vector>

/// Fills a form with one layer of n x n quadrilaterals over (n + 1)^2 shared points,
/// in the z = 0 plane from -300 to 300 on x and y.
inline void BuildGridForm(VObject& form, int n) {
    auto* layer = new VLayer;
    form.AddLayer(layer);
    std::vector<VPoint*> points;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            points.push_back(new VPoint({-300 + 600.0 * i / n, -300 + 600.0 * j / n, 0}));
            form.AddPoint(points.back());
        }
    auto at = [&](int i, int j) { return points[size_t(i * (n + 1) + j)]; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            auto* polygon = new VPolygon;
            for (VPoint* p : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)})
                polygon->AddPoint(p);
            layer->AddPolygon(polygon);
        }
    form.RefreshDerived();
}
