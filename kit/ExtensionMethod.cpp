#include "kit/ExtensionMethod.h"

#include <cmath>

Vector2 ExtensionMethod::AngleDistance(Vector2 org, float angle, float distance) {
  return {org.x + std::cos(angle) * distance, org.y + std::sin(angle) * distance};
}

Vector3 ExtensionMethod::AngleDistance(Vector3 org, float angle, float distance) {
  return {org.x + std::cos(angle) * distance, org.y + std::sin(angle) * distance, org.z};
}

int ExtensionMethod::GetYM(const DateTime& org) {
  // The month's digits follow the year's: one digit for January to September, two after.
  return org.year * (org.month >= 10 ? 100 : 10) + org.month;
}

int ExtensionMethod::MonthDiff(const DateTime& org, const DateTime& val) {
  // Stepping org a month at a time until its year and month meet val's counts exactly the months
  // between them; the day clamping of such steps never changes the month, so this is the same count.
  return (org.year * 12 + org.month) - (val.year * 12 + val.month);
}
