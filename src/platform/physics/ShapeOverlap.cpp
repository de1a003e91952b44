#include "platform/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// Double-precision vector for the tests: the boxes of a level sit hundreds of metres from the
// origin, and the separating-axis and simplex arithmetic should not decide by rounding.
struct D3 {
    double x = 0, y = 0, z = 0;
    D3() = default;
    D3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit D3(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    D3 operator+(const D3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    D3 operator-(const D3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    D3 operator-() const { return {-x, -y, -z}; }
    D3 operator*(double s) const { return {x * s, y * s, z * s}; }
};
double Dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(const D3& a, const D3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len2(const D3& a) { return Dot(a, a); }

constexpr double kTiny = 1e-18;

// ---- separating axes for two boxes ----
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    D3 A[3] = {D3(a.axes[0]), D3(a.axes[1]), D3(a.axes[2])};
    D3 B[3] = {D3(b.axes[0]), D3(b.axes[1]), D3(b.axes[2])};
    double ea[3] = {a.half.x, a.half.y, a.half.z};
    double eb[3] = {b.half.x, b.half.y, b.half.z};
    D3 d = D3(b.center) - D3(a.center);
    double t[3] = {Dot(d, A[0]), Dot(d, A[1]), Dot(d, A[2])};
    double R[3][3], AbsR[3][3];
    // Edges that are nearly parallel give a near-zero cross product; the small bias keeps such an
    // axis from reporting a separation that is only rounding.
    constexpr double kBias = 1e-9;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot(A[i], B[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kBias;
        }
    for (int i = 0; i < 3; ++i) {
        double rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) >= ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        double ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        double tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) >= ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            double ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            double rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            double tv = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tv) >= ra + rb) return false;
        }
    }
    return true;
}

// Squared distance from point p to box b (0 inside).
double PointBoxDist2(const D3& p, const WorldShape& b) {
    D3 d = p - D3(b.center);
    double h[3] = {b.half.x, b.half.y, b.half.z};
    double out = 0;
    for (int i = 0; i < 3; ++i) {
        double v = Dot(d, D3(b.axes[i]));
        double excess = std::fabs(v) - h[i];
        if (excess > 0) out += excess * excess;
    }
    return out;
}

void Segment(const WorldShape& s, D3& p0, D3& p1) {
    D3 ax(s.axes[s.axis]);
    D3 c(s.center);
    p0 = c - ax * s.halfSegment;
    p1 = c + ax * s.halfSegment;
}

// Squared distance between segments p1-q1 and p2-q2 (closest points of two segments).
double SegmentSegmentDist2(const D3& p1, const D3& q1, const D3& p2, const D3& q2) {
    D3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    double a = Len2(d1), e = Len2(d2), f = Dot(d2, r);
    double s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return Len2(r);
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        double c = Dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            double b = Dot(d1, d2), denom = a * e - b * b;
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return Len2((p1 + d1 * s) - (p2 + d2 * t));
}

// ---- GJK on the Minkowski difference, for every other pair ----
D3 SupportD(const WorldShape& s, const D3& d) { return D3(s.Support(Vector3{float(d.x), float(d.y), float(d.z)})); }

// Support of the difference a - b in direction d, in double precision around a's centre.
D3 MinkowskiSupport(const WorldShape& a, const WorldShape& b, const D3& d) { return SupportD(a, d) - SupportD(b, -d); }

// Keeps the simplex around the part nearest the origin and picks the next search direction.
// Returns true when the origin is enclosed (or lies on the simplex).
bool NextSimplex(D3* s, int& n, D3& dir) {
    D3 a = s[0];
    D3 ao = -a;
    auto line = [&](const D3& a_, const D3& b_) {
        D3 ab = b_ - a_, ao_ = -a_;
        if (Dot(ab, ao_) > 0) {
            s[0] = a_;
            s[1] = b_;
            n = 2;
            dir = ao_ - ab * (Dot(ao_, ab) / Len2(ab));
            return Len2(dir) < kTiny;  // the origin is on the segment
        }
        s[0] = a_;
        n = 1;
        dir = ao_;
        return false;
    };
    auto triangle = [&](const D3& a_, const D3& b_, const D3& c_) {
        D3 ab = b_ - a_, ac = c_ - a_, ao_ = -a_;
        D3 abc = Cross(ab, ac);
        if (Len2(abc) < kTiny) return line(a_, Len2(ab) > Len2(ac) ? b_ : c_);
        // In-plane normals of the edges at a, each pointing away from the third corner.
        D3 nAB = Cross(ab, abc);
        if (Dot(nAB, ac) > 0) nAB = -nAB;
        D3 nAC = Cross(ac, abc);
        if (Dot(nAC, ab) > 0) nAC = -nAC;
        if (Dot(nAC, ao_) > 0) {
            if (Dot(ac, ao_) > 0) return line(a_, c_);
            return line(a_, b_);
        }
        if (Dot(nAB, ao_) > 0) return line(a_, b_);
        double side = Dot(abc, ao_);
        s[0] = a_;
        s[1] = b_;
        s[2] = c_;
        n = 3;
        if (std::fabs(side) < kTiny) return true;  // the origin lies in the triangle
        dir = side > 0 ? abc : -abc;
        return false;
    };
    if (n == 2) return line(a, s[1]);
    if (n == 3) return triangle(a, s[1], s[2]);
    // Tetrahedron: the origin is inside unless it lies beyond one of the three faces at a.
    D3 b = s[1], c = s[2], d = s[3];
    struct Face {
        D3 p, q, opposite;
    } faces[3] = {{b, c, d}, {c, d, b}, {d, b, c}};
    for (auto& f : faces) {
        D3 nrm = Cross(f.p - a, f.q - a);
        if (Dot(nrm, f.opposite - a) > 0) nrm = -nrm;
        if (Dot(nrm, ao) > 0) return triangle(a, f.p, f.q);
    }
    return true;
}

bool Gjk(const WorldShape& a, const WorldShape& b) {
    D3 dir = D3(b.center) - D3(a.center);
    if (Len2(dir) < kTiny) dir = {1, 0, 0};
    D3 s[4];
    int n = 1;
    s[0] = MinkowskiSupport(a, b, dir);
    dir = -s[0];
    if (Len2(dir) < kTiny) return true;
    for (int iter = 0; iter < 64; ++iter) {
        D3 p = MinkowskiSupport(a, b, dir);
        // The difference does not reach past the origin in this direction: a separating plane.
        if (Dot(p, dir) <= 0) return false;
        for (int i = n; i > 0; --i) s[i] = s[i - 1];
        s[0] = p;
        ++n;
        if (NextSimplex(s, n, dir)) return true;
        if (Len2(dir) < kTiny) return true;
    }
    return true;  // no separating plane found: the shapes are at least touching deeply enough
}

}  // namespace

WorldShape WorldShape::Make(const Collider::ShapeDesc& desc, const Vector3& position, const Quaternion& rotation,
                            const Vector3& scale) {
    WorldShape w;
    Vector3 axes[3] = {rotation * Vector3::Right(), rotation * Vector3::Up(), rotation * Vector3::Forward()};
    Place(w, desc, position, axes, scale);
    return w;
}

void WorldShape::Place(WorldShape& w, const Collider::ShapeDesc& desc, const Vector3& position, const Vector3 axes[3],
                       const Vector3& scale) {
    w.kind = desc.kind;
    w.center = position;
    for (int i = 0; i < 3; ++i) w.axes[i] = axes[i];
    w.aligned = axes[0] == Vector3::Right() && axes[1] == Vector3::Up() && axes[2] == Vector3::Forward();
    w.points.clear();
    switch (desc.kind) {
        case Kind::None:
            break;
        case Kind::Box:
            w.half = Vector3::Scale(desc.halfExtents, scale);
            break;
        case Kind::Sphere:
            w.radius = desc.radius * std::max({scale.x, scale.y, scale.z});
            break;
        case Kind::Capsule: {
            int ax = desc.axis;
            float along = scale[ax];
            float across = std::max(scale[(ax + 1) % 3], scale[(ax + 2) % 3]);
            w.axis = ax;
            w.radius = desc.radius * across;
            w.halfSegment = std::max(0.0f, desc.height * along * 0.5f - w.radius);
            break;
        }
        case Kind::Hull:
            w.points.reserve(desc.points.size());
            for (auto& p : desc.points) {
                Vector3 q = Vector3::Scale(p, scale);
                w.points.push_back(position + axes[0] * q.x + axes[1] * q.y + axes[2] * q.z);
            }
            break;
    }
}

Vector3 WorldShape::Support(const Vector3& d) const {
    switch (kind) {
        case Kind::None:
            return center;
        case Kind::Box: {
            Vector3 p = center;
            float h[3] = {half.x, half.y, half.z};
            for (int i = 0; i < 3; ++i) p += axes[i] * (Vector3::Dot(d, axes[i]) >= 0 ? h[i] : -h[i]);
            return p;
        }
        case Kind::Sphere:
            return center + d.Normalized() * radius;
        case Kind::Capsule: {
            Vector3 ax = axes[axis];
            Vector3 end = center + ax * (Vector3::Dot(d, ax) >= 0 ? halfSegment : -halfSegment);
            return end + d.Normalized() * radius;
        }
        case Kind::Hull: {
            if (points.empty()) return center;
            const Vector3* best = &points[0];
            float bestDot = Vector3::Dot(*best, d);
            for (auto& p : points) {
                float v = Vector3::Dot(p, d);
                if (v > bestDot) {
                    bestDot = v;
                    best = &p;
                }
            }
            return *best;
        }
    }
    return center;
}

bool ShapeOverlap::Test(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::None || b.kind == K::None) return false;
    if (a.kind == K::Box && b.kind == K::Box) {
        if (a.aligned && b.aligned) {
            // Both unturned: the separating axes are the world's.
            for (int i = 0; i < 3; ++i)
                if (std::fabs(double(a.center[i]) - b.center[i]) >= double(a.half[i]) + b.half[i]) return false;
            return true;
        }
        return BoxBox(a, b);
    }
    // Round shapes: compare the distance of their cores with the sum of the radii.
    auto isRound = [](K k) { return k == K::Sphere || k == K::Capsule; };
    if (isRound(a.kind) && isRound(b.kind)) {
        D3 a0, a1, b0, b1;
        if (a.kind == K::Sphere)
            a0 = a1 = D3(a.center);
        else
            Segment(a, a0, a1);
        if (b.kind == K::Sphere)
            b0 = b1 = D3(b.center);
        else
            Segment(b, b0, b1);
        double r = double(a.radius) + b.radius;
        return SegmentSegmentDist2(a0, a1, b0, b1) < r * r;
    }
    if (a.kind == K::Sphere && b.kind == K::Box) return PointBoxDist2(D3(a.center), b) < double(a.radius) * a.radius;
    if (a.kind == K::Box && b.kind == K::Sphere) return PointBoxDist2(D3(b.center), a) < double(b.radius) * b.radius;
    return Gjk(a, b);
}

}  // namespace bm
