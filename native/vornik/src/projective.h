// Projective maps between the plane of a symbol's modules and an image's pixels: a photographed
// card is a plane seen in perspective.
#pragma once

#include "qr_locator.h"

namespace vornik {

// In zxing-cpp's order: x' = (a11 x + a21 y + a31) / (a13 x + a23 y + a33), and y' alike.
struct Projective {
    double a11, a21, a31, a12, a22, a32, a13, a23, a33;

    // The unit square onto a quadrilateral, as zxing-cpp's PerspectiveTransform computes it.
    static Projective squareTo(const Corners& q) {
        const double x0 = q[0].x, y0 = q[0].y, x1 = q[1].x, y1 = q[1].y;
        const double x2 = q[2].x, y2 = q[2].y, x3 = q[3].x, y3 = q[3].y;
        const double dx3 = x0 - x1 + x2 - x3, dy3 = y0 - y1 + y2 - y3;
        if (dx3 == 0 && dy3 == 0) return {x1 - x0, x2 - x1, x0, y1 - y0, y2 - y1, y0, 0, 0, 1};
        const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        const double denominator = dx1 * dy2 - dx2 * dy1;
        const double a13 = (dx3 * dy2 - dx2 * dy3) / denominator;
        const double a23 = (dx1 * dy3 - dx3 * dy1) / denominator;
        return {x1 - x0 + a13 * x1,
                x3 - x0 + a23 * x3,
                x0,
                y1 - y0 + a13 * y1,
                y3 - y0 + a23 * y3,
                y0,
                a13,
                a23,
                1};
    }

    // One quadrilateral onto another, corner to corner.
    static Projective quadToQuad(const Corners& from, const Corners& to) {
        return squareTo(from).adjoint().then(squareTo(to));
    }

    // The inverse, up to a factor that the division in map() cancels.
    Projective adjoint() const {
        return {a22 * a33 - a23 * a32, a23 * a31 - a21 * a33, a21 * a32 - a22 * a31,
                a13 * a32 - a12 * a33, a11 * a33 - a13 * a31, a12 * a31 - a11 * a32,
                a12 * a23 - a13 * a22, a13 * a21 - a11 * a23, a11 * a22 - a12 * a21};
    }

    // This map followed by `next`.
    Projective then(const Projective& next) const {
        const Projective& b = next;
        return {a11 * b.a11 + a12 * b.a21 + a13 * b.a31, a21 * b.a11 + a22 * b.a21 + a23 * b.a31,
                a31 * b.a11 + a32 * b.a21 + a33 * b.a31, a11 * b.a12 + a12 * b.a22 + a13 * b.a32,
                a21 * b.a12 + a22 * b.a22 + a23 * b.a32, a31 * b.a12 + a32 * b.a22 + a33 * b.a32,
                a11 * b.a13 + a12 * b.a23 + a13 * b.a33, a21 * b.a13 + a22 * b.a23 + a23 * b.a33,
                a31 * b.a13 + a32 * b.a23 + a33 * b.a33};
    }

    Corner map(double x, double y) const {
        const double d = a13 * x + a23 * y + a33;
        return {(a11 * x + a21 * y + a31) / d, (a12 * x + a22 * y + a32) / d};
    }
};

} // namespace vornik
