// The image plane of a render: where each pixel's primary ray starts.
#pragma once

#include "render/Vec3.h"

/// The sample points of a W x H picture on a plane frameWidth wide at lensDistance in
/// front of the eye; the first and last columns and rows lie on the plane's edges.
struct VImagePlane {
    VVec3 eye;
    VVec3 topLeft;
    VVec3 stepAcross;
    VVec3 stepDown;
    double planeHeight = 0.0;

    /// Sets the plane up from the camera basis (u right, v up, w viewing direction).
    static VImagePlane FromCamera(const VVec3& eye, const VVec3& u, const VVec3& v, const VVec3& w,
                                  double lensDistance, double frameWidth, int width, int height,
                                  double pixelRatio) {
        VImagePlane p;
        p.eye = eye;
        VVec3 centre = eye + w * lensDistance;
        p.planeHeight = frameWidth * height / (width * pixelRatio);
        p.stepAcross = u * (frameWidth / (width - 1));
        p.stepDown = v * -(p.planeHeight / (height - 1));
        p.topLeft = centre + v * (p.planeHeight / 2) - u * (frameWidth / 2);
        return p;
    }

    /// The sample of column j, row i: top-left + j (step across) + i (step down).
    VVec3 Sample(int column, int row) const {
        return topLeft + stepAcross * double(column) + stepDown * double(row);
    }
};
