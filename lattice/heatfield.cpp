#include "heatfield.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Below this the coarser grids' correction is lost in the emission term:
// smoothing alone then takes the error down by 4 d / (4 d + c), c some
// 5 W m^-2 K^-1 at room temperature, a thousandth a sweep.
constexpr double CoarsenFrom = 1e-3;
constexpr std::int32_t MaxCycles = 400;

}  // namespace

HeatField::HeatField(std::int32_t width, std::int32_t height, double diffusion, double sigma)
    : W(width), H(height), D(diffusion), Sigma(sigma) {
    if (W < 1 || H < 1) throw std::invalid_argument("a heat field has cells");
    if (!(D > 0 && std::isfinite(D)))
        throw std::invalid_argument("a heat field's diffusion is above 0");
    Level top{.w = W, .h = H, .d = Real(D)};
    Levels.push_back(top);
    while (Levels.back().w % 2 == 0 && Levels.back().h % 2 == 0 && Levels.back().w >= 4 &&
           Levels.back().h >= 4 && Levels.back().d / 4 >= CoarsenFrom) {
        const Level coarse{
            .w = Levels.back().w / 2, .h = Levels.back().h / 2, .d = Levels.back().d / 4};
        Levels.push_back(coarse);
    }
    for (Level& level : Levels) {
        const auto n = std::size_t(level.w) * std::size_t(level.h);
        level.c.assign(n, 0);
        level.inv.assign(n, 0);
        level.u.assign(n, 0);
        level.f.assign(n, 0);
        level.r.assign(n, 0);
    }
}

bool HeatField::Solve(const std::vector<double>& absorbed) {
    std::vector<double> t = T;
    if (!Run(absorbed, t, Levels, LastCycles)) return false;
    T.swap(t);
    return true;
}

bool HeatField::SolveInto(const std::vector<double>& absorbed, std::vector<double>& out) const {
    out = T;
    std::int32_t cycles = 0;
    return Run(absorbed, out, Levels, cycles);
}

bool HeatField::Run(const std::vector<double>& absorbed, std::vector<double>& t,
                    std::vector<Level>& levels, std::int32_t& cycles) const {
    const auto n = std::size_t(W) * std::size_t(H);
    if (absorbed.size() != n) throw std::invalid_argument("a flux for every cell");
    double total = 0;
    for (const double a : absorbed) {
        if (!(a >= 0 && a <= 1e300)) return false;
        total += a;
    }
    if (t.size() != n) {
        // The planet's balance everywhere: right for large D, and Newton's
        // steps from it stay above 0 K.
        t.assign(n, std::sqrt(std::sqrt(total / double(n) / Sigma)));
    }
    Level& top = levels.front();
    const double sigma4 = 4 * Sigma;
    for (cycles = 0;; ++cycles) {
        // The residual of the balance and its derivative, cell by cell.
        double worst = 0;
        double coolest = INFINITY;
        for (std::int32_t y = 0; y < H; ++y) {
            const std::size_t row = std::size_t(y) * std::size_t(W);
            const double* __restrict here = t.data() + row;
            const double* __restrict up =
                t.data() + std::size_t(y == 0 ? H - 1 : y - 1) * std::size_t(W);
            const double* __restrict down =
                t.data() + std::size_t(y == H - 1 ? 0 : y + 1) * std::size_t(W);
            const double* __restrict in = absorbed.data() + row;
            Real* __restrict f = top.f.data() + row;
            Real* __restrict c = top.c.data() + row;
            // Differences first: with D large the terms are far larger than
            // what is left of them.
            const auto cell = [&](std::int32_t x, std::int32_t left, std::int32_t right) {
                const double ti = here[x];
                const double t2 = ti * ti;
                const double residual = D * (((here[left] - ti) + (here[right] - ti)) +
                                             ((up[x] - ti) + (down[x] - ti))) +
                                        in[x] - Sigma * t2 * t2;
                f[x] = Real(residual);
                c[x] = Real(sigma4 * t2 * ti);
                worst = std::max(worst, std::abs(residual));
            };
            cell(0, W - 1, 1);
            for (std::int32_t x = 1; x < W - 1; ++x) cell(x, x - 1, x + 1);
            cell(W - 1, W - 2, 0);
            for (std::int32_t x = 0; x < W; ++x) coolest = std::min(coolest, double(c[x]));
        }
        if (!std::isfinite(worst)) return false;
        // The linearised operator's inverse is at most 1 / coolest in the
        // largest cell, so this bounds every cell's error; half of it for
        // the change of the derivative between here and the solution.
        if (worst <= 0.5 * Tolerance * coolest) return true;
        if (cycles == MaxCycles) return false;

        for (std::size_t l = 0; l < levels.size(); ++l) {
            if (l > 0) Restrict(levels[l - 1].c, levels[l - 1], levels[l].c, levels[l]);
            Invert(levels[l]);
        }
        std::fill(top.u.begin(), top.u.end(), 0);
        Cycle(levels, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const double next = t[i] + top.u[i];
            // Newton's step from far below the solution may overshoot
            // below 0 K; halving keeps the cell warm and on the way.
            t[i] = next > 0 ? next : 0.5 * t[i];
        }
    }
}

void HeatField::Cycle(std::vector<Level>& levels, std::size_t l) const {
    Level& level = levels[l];
    if (l + 1 == levels.size()) {
        SolveCoarsest(level);
        return;
    }
    Smooth(level);
    Smooth(level);
    Residual(level);
    Level& coarse = levels[l + 1];
    Restrict(level.r, level, coarse.f, coarse);
    std::fill(coarse.u.begin(), coarse.u.end(), 0);
    Cycle(levels, l + 1);
    Prolong(coarse, level);
    Smooth(level);
    Smooth(level);
}

// One sweep over the cells of each colour in turn, the red cells (x + y
// even) first. With both sides even a colour's cells have only the other
// colour's neighbours, so each half sweep is the same in any order. The
// cells at either end of a row wrap round the torus; those between take no
// branch, so that the compiler takes a vector of them at a time.
void HeatField::Smooth(Level& level) {
    const std::int32_t w = level.w;
    const std::int32_t h = level.h;
    const Real d = level.d;
    Real* __restrict u = level.u.data();
    const Real* __restrict f = level.f.data();
    const Real* __restrict inv = level.inv.data();
    for (std::int32_t colour = 0; colour < 2; ++colour)
        for (std::int32_t y = 0; y < h; ++y) {
            Real* __restrict here = u + std::size_t(y) * std::size_t(w);
            const Real* __restrict up = u + std::size_t(y == 0 ? h - 1 : y - 1) * std::size_t(w);
            const Real* __restrict down = u + std::size_t(y == h - 1 ? 0 : y + 1) * std::size_t(w);
            const Real* __restrict fr = f + std::size_t(y) * std::size_t(w);
            const Real* __restrict ir = inv + std::size_t(y) * std::size_t(w);
            const auto cell = [&](std::int32_t x, std::int32_t left, std::int32_t right) {
                here[x] = (fr[x] + d * (here[left] + here[right] + up[x] + down[x])) * ir[x];
            };
            const std::int32_t first = (y + colour) & 1;
            std::int32_t x = first;
            if (x == 0) {
                cell(0, w - 1, w > 1 ? 1 : 0);
                x = 2;
            }
            for (; x < w - 1; x += 2)
                here[x] = (fr[x] + d * (here[x - 1] + here[x + 1] + up[x] + down[x])) * ir[x];
            if (x == w - 1 && w > 1) cell(w - 1, w - 2, 0);
        }
}

void HeatField::Residual(Level& level) {
    const std::int32_t w = level.w;
    const std::int32_t h = level.h;
    const Real d = level.d;
    const Real d4 = 4 * d;
    for (std::int32_t y = 0; y < h; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(w);
        const Real* __restrict here = level.u.data() + row;
        const Real* __restrict up =
            level.u.data() + std::size_t(y == 0 ? h - 1 : y - 1) * std::size_t(w);
        const Real* __restrict down =
            level.u.data() + std::size_t(y == h - 1 ? 0 : y + 1) * std::size_t(w);
        const Real* __restrict fr = level.f.data() + row;
        const Real* __restrict cr = level.c.data() + row;
        Real* __restrict out = level.r.data() + row;
        const auto cell = [&](std::int32_t x, std::int32_t left, std::int32_t right) {
            out[x] =
                fr[x] + d * (here[left] + here[right] + up[x] + down[x]) - (cr[x] + d4) * here[x];
        };
        cell(0, w - 1, w > 1 ? 1 : 0);
        for (std::int32_t x = 1; x < w - 1; ++x)
            out[x] =
                fr[x] + d * (here[x - 1] + here[x + 1] + up[x] + down[x]) - (cr[x] + d4) * here[x];
        if (w > 1) cell(w - 1, w - 2, 0);
    }
}

void HeatField::Invert(Level& level) {
    const Real d4 = 4 * level.d;
    for (std::size_t i = 0; i < level.c.size(); ++i) level.inv[i] = 1 / (level.c[i] + d4);
}

// A coarse cell's value is the mean of its 2 x 2 fine cells'.
void HeatField::Restrict(const std::vector<Real>& fine, const Level& from,
                         std::vector<Real>& coarse, const Level& to) {
    for (std::int32_t y = 0; y < to.h; ++y)
        for (std::int32_t x = 0; x < to.w; ++x) {
            const std::size_t i = std::size_t(2 * y) * std::size_t(from.w) + std::size_t(2 * x);
            coarse[std::size_t(y) * std::size_t(to.w) + std::size_t(x)] =
                Real(0.25) * (fine[i] + fine[i + 1] + fine[i + std::size_t(from.w)] +
                              fine[i + std::size_t(from.w) + 1]);
        }
}

// Bilinear between the centres of the coarse cells: a fine cell takes 9/16
// of its coarse cell, 3/16 of each of the two nearest beside and above or
// below, 1/16 of the one diagonally between them.
void HeatField::Prolong(const Level& coarse, Level& fine) {
    const std::int32_t cw = coarse.w;
    const std::int32_t ch = coarse.h;
    for (std::int32_t y = 0; y < fine.h; ++y) {
        const std::int32_t cy = y / 2;
        const std::int32_t ny = (y & 1) ? (cy + 1 == ch ? 0 : cy + 1) : (cy == 0 ? ch - 1 : cy - 1);
        const Real* near = coarse.u.data() + std::size_t(cy) * std::size_t(cw);
        const Real* far = coarse.u.data() + std::size_t(ny) * std::size_t(cw);
        Real* out = fine.u.data() + std::size_t(y) * std::size_t(fine.w);
        for (std::int32_t x = 0; x < fine.w; ++x) {
            const std::int32_t cx = x / 2;
            const std::int32_t nx =
                (x & 1) ? (cx + 1 == cw ? 0 : cx + 1) : (cx == 0 ? cw - 1 : cx - 1);
            out[x] += Real(0.5625) * near[cx] + Real(0.1875) * (near[nx] + far[cx]) +
                      Real(0.0625) * far[nx];
        }
    }
}

// Conjugate gradients with the diagonal as preconditioner, to far below
// what the cycles above need: the coarsest grid holds the slow modes, which
// with a large D no sweep reaches.
void HeatField::SolveCoarsest(Level& level) {
    const std::int32_t w = level.w;
    const std::int32_t h = level.h;
    const Real d = level.d;
    const auto n = std::size_t(w) * std::size_t(h);
    std::vector<Real> residual(level.f);
    std::vector<Real> z(n);
    std::vector<Real>& p = level.r;
    std::vector<Real> q(n);
    std::fill(level.u.begin(), level.u.end(), 0);
    const auto apply = [&](const std::vector<Real>& v, std::vector<Real>& out) {
        for (std::int32_t y = 0; y < h; ++y) {
            const std::size_t row = std::size_t(y) * std::size_t(w);
            const std::size_t up = std::size_t(y == 0 ? h - 1 : y - 1) * std::size_t(w);
            const std::size_t down = std::size_t(y == h - 1 ? 0 : y + 1) * std::size_t(w);
            for (std::int32_t x = 0; x < w; ++x) {
                const std::size_t i = row + std::size_t(x);
                const Real around = v[row + std::size_t(x == 0 ? w - 1 : x - 1)] +
                                    v[row + std::size_t(x == w - 1 ? 0 : x + 1)] +
                                    v[up + std::size_t(x)] + v[down + std::size_t(x)];
                out[i] = (level.c[i] + 4 * d) * v[i] - d * around;
            }
        }
    };
    Real start = 0;
    for (const Real r : residual) start += r * r;
    if (start == 0) return;
    Real rz = 0;
    for (std::size_t i = 0; i < n; ++i) {
        z[i] = residual[i] / (level.c[i] + 4 * d);
        p[i] = z[i];
        rz += residual[i] * z[i];
    }
    for (std::size_t k = 0; k < 4 * n + 100; ++k) {
        apply(p, q);
        Real pq = 0;
        for (std::size_t i = 0; i < n; ++i) pq += p[i] * q[i];
        if (!(pq > 0)) return;
        const Real alpha = rz / pq;
        Real left = 0;
        for (std::size_t i = 0; i < n; ++i) {
            level.u[i] += alpha * p[i];
            residual[i] -= alpha * q[i];
            left += residual[i] * residual[i];
        }
        if (left <= Real(1e-10) * start) return;
        Real next = 0;
        for (std::size_t i = 0; i < n; ++i) {
            z[i] = residual[i] / (level.c[i] + 4 * d);
            next += residual[i] * z[i];
        }
        const Real beta = next / rz;
        rz = next;
        for (std::size_t i = 0; i < n; ++i) p[i] = z[i] + beta * p[i];
    }
}
