// The amount to bill for a total size.
#pragma once

namespace facturacion {

// Price of one KB.
inline constexpr double kPrecioKB = 0.00432;

// Gives totalKB × precioKB, then × tc only when tc > 0, each product
// rounded to a double.
inline double importe(double totalKB, double precioKB, double tc) {
  double amount = totalKB * precioKB;
  if (tc > 0) amount = amount * tc;
  return amount;
}

}  // namespace facturacion
