// The billing report tree: declarants, under each the companies of the
// clients that sent images for it, under each company its images; with the
// size totals and image counts computed over it.
#pragma once

#include <string>

#include "model/collection.h"

namespace facturacion {

// One image row.
struct TImagen {
  int id = 0;
  std::string tipo;
  std::string numero;
  std::string fecha;  // the stored fechain text
  double tamano = 0.0;  // KB
  std::string usuario;  // sending client's name
};

// The images of one company under one declarant, in row order.
class TImagenes : public Collection<TImagen> {
 public:
  // Sum of the sizes in index order; 0.0 when empty.
  double totalTamano() const;
};

// One company under one declarant; id 0 gathers clients without a company.
struct TEmpresa {
  int id = 0;
  std::string nombre;
  TImagenes imagenes;
  std::string documento;
  double totalTamano() const { return imagenes.totalTamano(); }
};

struct IdOf {
  template <class Item>
  int operator()(const Item& item) const { return item.id; }
};

using TEmpresas = KeyedCollection<TEmpresa, IdOf>;

// One declarant with its companies.
struct TDeclarante {
  int id = 0;
  std::string nombre;
  TEmpresas empresas;
  // Sum of the companies' totals, each summed on its own, in index order.
  double totalTamano() const;
  // Number of images over all companies.
  int cantidadImagenes() const;
};

using TDeclarantes = KeyedCollection<TDeclarante, IdOf>;

}  // namespace facturacion
