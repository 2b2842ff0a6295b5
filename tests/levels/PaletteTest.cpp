// The ten water colours as players with each kind of dichromacy see them: every pair stays at least
// ΔE 15 apart (CIEDE2000) under the simulations of protanopia, deuteranopia and tritanopia
// (Machado, Oliveira and Fernandes 2009, severity 1), and each colour stays close to the one players
// knew, so it still reads as the same colour to everyone else.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "levels/BoardRules.h"

namespace {

struct Lab {
  double L, a, b;
};
using Matrix = std::array<std::array<double, 3>, 3>;

// Simulation matrices on linear RGB, severity 1.
const Matrix PROTANOPIA = {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
const Matrix DEUTERANOPIA = {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
const Matrix TRITANOPIA = {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
const Matrix IDENTITY = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// sRGB (0 … 1) seen through `m`, as CIE L*a*b* under D65.
Lab Seen(const Color& c, const Matrix& m) {
  const std::array<double, 3> lin = {Linear(c.r), Linear(c.g), Linear(c.b)};
  std::array<double, 3> rgb{};
  for (int i = 0; i < 3; ++i) {
    double v = 0;
    for (int j = 0; j < 3; ++j) v += m[i][j] * lin[j];
    rgb[i] = std::clamp(v, 0.0, 1.0);
  }
  const double X = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
  const double Y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  const double Z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
  const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  const double fx = f(X / 0.95047), fy = f(Y / 1.0), fz = f(Z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Degrees(double rad) { return rad * 180.0 / M_PI; }
double Radians(double deg) { return deg * M_PI / 180.0; }

// CIEDE2000 colour difference (kL = kC = kH = 1).
double DeltaE2000(const Lab& p, const Lab& q) {
  const double C1 = std::hypot(p.a, p.b), C2 = std::hypot(q.a, q.b), Cb = (C1 + C2) / 2;
  const double G = 0.5 * (1 - std::sqrt(std::pow(Cb, 7) / (std::pow(Cb, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + G) * p.a, a2 = (1 + G) * q.a;
  const double C1p = std::hypot(a1, p.b), C2p = std::hypot(a2, q.b);
  const auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.L - p.L, dC = C2p - C1p;
  double dh = 0;
  if (C1p * C2p != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(C1p * C2p) * std::sin(Radians(dh / 2));
  const double Lb = (p.L + q.L) / 2, Cbp = (C1p + C2p) / 2;
  double hb = h1 + h2;
  if (C1p * C2p != 0) {
    if (std::fabs(h1 - h2) <= 180)
      hb = (h1 + h2) / 2;
    else
      hb = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double T = 1 - 0.17 * std::cos(Radians(hb - 30)) + 0.24 * std::cos(Radians(2 * hb)) +
                   0.32 * std::cos(Radians(3 * hb + 6)) - 0.20 * std::cos(Radians(4 * hb - 63));
  const double dTheta = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
  const double RC = 2 * std::sqrt(std::pow(Cbp, 7) / (std::pow(Cbp, 7) + std::pow(25.0, 7)));
  const double SL = 1 + 0.015 * std::pow(Lb - 50, 2) / std::sqrt(20 + std::pow(Lb - 50, 2));
  const double SC = 1 + 0.045 * Cbp, SH = 1 + 0.015 * Cbp * T;
  const double RT = -std::sin(Radians(2 * dTheta)) * RC;
  return std::sqrt(std::pow(dL / SL, 2) + std::pow(dC / SC, 2) + std::pow(dH / SH, 2) + RT * (dC / SC) * (dH / SH));
}

constexpr std::array<const char*, 10> NAMES = {"red",    "blue",   "yellow", "green", "near white",
                                               "orange", "purple", "grey",   "brown", "pink"};

struct Closest {
  double deltaE = 1e9;
  int first = -1, second = -1;
};
Closest ClosestPair(const Matrix& vision) {
  Closest closest;
  for (int i = 0; i < 10; ++i)
    for (int j = i + 1; j < 10; ++j) {
      const double d = DeltaE2000(Seen(WaterColor(i), vision), Seen(WaterColor(j), vision));
      if (d < closest.deltaE) closest = {d, i, j};
    }
  return closest;
}

TEST(Palette, TheColourDifferenceIsCiede2000) {
  // Pairs of the published test data of the formula (Sharma, Wu and Dalal 2005).
  struct Case {
    Lab p, q;
    double deltaE;
  };
  const Case cases[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DeltaE2000(c.p, c.q), c.deltaE, 1e-4);
    EXPECT_NEAR(DeltaE2000(c.q, c.p), c.deltaE, 1e-4);
  }
  // White in sRGB is L* 100, neutral.
  const Lab white = Seen(Color(1, 1, 1), IDENTITY);
  EXPECT_NEAR(white.L, 100, 0.01);
  EXPECT_NEAR(white.a, 0, 0.01);
  EXPECT_NEAR(white.b, 0, 0.01);
}

TEST(Palette, EveryPairStaysApartForEachKindOfColourBlindness) {
  struct Case {
    const char* vision;
    const Matrix* matrix;
    double atLeast;
  };
  const Case cases[] = {
      {"protanopia", &PROTANOPIA, 15.0},
      {"deuteranopia", &DEUTERANOPIA, 15.0},
      {"tritanopia", &TRITANOPIA, 15.0},
      {"typical colour vision", &IDENTITY, 20.0},
  };
  for (const Case& c : cases) {
    const Closest closest = ClosestPair(*c.matrix);
    EXPECT_GE(closest.deltaE, c.atLeast) << c.vision << ": " << NAMES[static_cast<size_t>(closest.first)] << " and "
                                         << NAMES[static_cast<size_t>(closest.second)] << " are only ΔE "
                                         << closest.deltaE << " apart";
  }
}

TEST(Palette, EachColourStillReadsAsTheOnePlayersKnew) {
  // The colours before they were tuned for colour-blind players; each moved by less than ΔE 10 and
  // kept its name: the same hue family, lightness order and saturation kind.
  const std::array<Color, 10> before = {
      Color::FromBytes(0xD1, 0x23, 0x2A), Color::FromBytes(0x2C, 0x46, 0xD4), Color::FromBytes(0xFF, 0xDF, 0x30),
      Color::FromBytes(0x27, 0xA3, 0x47), Color::FromBytes(0xE8, 0xDD, 0xE6), Color::FromBytes(0xFF, 0x92, 0x1D),
      Color::FromBytes(0x97, 0x60, 0xD2), Color::FromBytes(0x77, 0x77, 0x77), Color::FromBytes(0x78, 0x40, 0x17),
      Color::FromBytes(0xFF, 0x86, 0xC6)};
  for (int code = 0; code < 10; ++code) {
    SCOPED_TRACE(NAMES[static_cast<size_t>(code)]);
    const Lab was = Seen(before[static_cast<size_t>(code)], IDENTITY);
    const Lab now = Seen(WaterColor(code), IDENTITY);
    EXPECT_LT(DeltaE2000(was, now), 10.0);
    const double chromaWas = std::hypot(was.a, was.b), chromaNow = std::hypot(now.a, now.b);
    if (chromaWas > 20) {
      double turn = std::fabs(Degrees(std::atan2(now.b, now.a)) - Degrees(std::atan2(was.b, was.a)));
      turn = std::min(turn, 360 - turn);
      EXPECT_LT(turn, 15.0);
      EXPECT_GT(chromaNow, 0.75 * chromaWas);
    } else {
      EXPECT_LT(chromaNow, 10.0);  // the grey and the near white stay neutral
    }
  }
}

}  // namespace
