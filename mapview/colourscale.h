#pragma once
// The colour ramp of the geoid map and its legend: a normalised value
// (0 the bottom of the scale, 1 the top) becomes the colour of a light
// wavelength between 430 and 710 nm, from violet-blue through cyan, green,
// yellow and orange to red. Colours are 8-bit red, green and blue.
#include <cstdint>

// Colour of Value: 0 gives 430 nm, 1 gives 710 nm; values outside 0..1 give
// the colour of the nearer end (a value that is no number gives black).
void ValueToRGB(double Value, uint8_t& R, uint8_t& G, uint8_t& B);

// The wavelength (nm) that ValueToRGB gives Value: 430 + 280 x Value, kept
// within 430..710.
double ValueToWavelength(double Value);

// Colour of light of Wavelength nanometres; black outside 380..780 nm. The
// ranges are chosen by the wavelength's integer part, the intensities by the
// wavelength itself, so the colour steps at some whole wavelengths.
void WavelengthToRGB(double Wavelength, uint8_t& R, uint8_t& G, uint8_t& B);
