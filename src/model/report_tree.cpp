/*
 * Computes the report tree's size totals and image count by summing each collection in index
 * order, starting from zero, so an empty collection gives 0.
 */
#include "model/report_tree.h"

namespace facturacion {

double TImagenes::totalTamano() const {
  double total = 0.0;
  for (const TImagen& imagen : *this) total += imagen.tamano;
  return total;
}

double TDeclarante::totalTamano() const {
  double total = 0.0;
  for (const TEmpresa& empresa : empresas) total += empresa.imagenes.totalTamano();
  return total;
}

int TDeclarante::cantidadImagenes() const {
  int count = 0;
  for (const TEmpresa& empresa : empresas) count += empresa.imagenes.count();
  return count;
}

}  // namespace facturacion
