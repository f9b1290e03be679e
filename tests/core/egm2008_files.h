#pragma once
// EGM2008 grid files in the tests: where a node's value stands in the real
// file, and the error with which the loader refuses a damaged file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The byte of the value of the real grid's node at (Lat, Lon) whole degrees,
// Lon within 0..360: after the 28-byte header, rows from the north, 24 nodes
// a degree, 9 rows and columns of margin, 8659 values a row.
inline int64_t RealGridByteOfNode(int Lat, int Lon) {
  const int64_t FromNorth = 4338 - (9 + int64_t{Lat + 90} * 24), Column = 9 + int64_t{Lon} * 24;
  return 28 + 4 * (FromNorth * 8659 + Column);
}

// Whether Message is the loader's refusal of the file Path, ending in Fault.
inline ::testing::AssertionResult IsGridRefusal(const std::string& Message, const std::string& Path,
                                                const std::string& Fault) {
  if (!Message.starts_with("Error: Egm2008GeoidGrid constructor failed: ") ||
      Message.find("file \"" + Path + "\"") == std::string::npos || !Message.ends_with(Fault))
    return ::testing::AssertionFailure() << Message;
  return ::testing::AssertionSuccess();
}
