#include "mapview/colourscale.h"

#include <cmath>

namespace {

// 255 * (Color * Factor)^0.8 rounded half to even, and 0 for a dark channel
// whatever the factor: the channel's intensity with its gamma.
int Adjust(double Color, double Factor) {
  if (Color == 0) return 0;
  return static_cast<int>(std::nearbyint(255.0 * std::exp(0.8 * std::log(Color * Factor))));
}

}  // namespace

double ValueToWavelength(double Value) {
  double W = Value * 280 + 430;
  if (W < 430) W = 430;
  if (W > 710) W = 710;
  return W;
}

void ValueToRGB(double Value, uint8_t& R, uint8_t& G, uint8_t& B) {
  WavelengthToRGB(ValueToWavelength(Value), R, G, B);
}

void WavelengthToRGB(double Wavelength, uint8_t& R, uint8_t& G, uint8_t& B) {
  const double W = Wavelength;
  // The ranges go by the integer part; kept as a double so that a wavelength
  // beyond the integer range, or no number, is simply out of every range.
  const double k = std::trunc(W);
  double Red = 0, Green = 0, Blue = 0;
  if (k >= 380 && k <= 439) {
    Red = (440 - W) / 60;
    Blue = 1;
  } else if (k >= 440 && k <= 489) {
    Green = (W - 440) / 50;
    Blue = 1;
  } else if (k >= 490 && k <= 509) {
    Green = 1;
    Blue = (510 - W) / 20;
  } else if (k >= 510 && k <= 579) {
    Red = (W - 510) / 70;
    Green = 1;
  } else if (k >= 580 && k <= 644) {
    Red = 1;
    Green = (645 - W) / 65;
  } else if (k >= 645 && k <= 780) {
    Red = 1;
  }
  // Intensity falls off towards the ends of the visible band.
  double Factor = 0;
  if (k >= 380 && k <= 419)
    Factor = ((W - 380) * 0.7) / 40 + 0.3;
  else if (k >= 420 && k <= 700)
    Factor = 1;
  else if (k >= 701 && k <= 780)
    Factor = ((780 - W) * 0.7) / 80 + 0.3;
  R = static_cast<uint8_t>(Adjust(Red, Factor));
  G = static_cast<uint8_t>(Adjust(Green, Factor));
  B = static_cast<uint8_t>(Adjust(Blue, Factor));
}
