// The rows shared by the billing report tests: three declarants (one not
// in wsdeclarantes), companies with and without rows, a client without a
// company, a client without a name, and images in and around January 2005.
#pragma once

namespace facturacion::testing {

inline constexpr const char* kBillingRows = R"sql(
INSERT INTO wsdeclarantes VALUES (1, 'Juan Perez', '20-1111-1');
INSERT INTO wsdeclarantes VALUES (2, 'Ana & Luis <SA>', '20-2222-2');
INSERT INTO wsempresas VALUES (10, '30-10', 'Perez & Hijos');
INSERT INTO wsempresas VALUES (20, '30-20', 'Gomez SRL');
INSERT INTO wsempcli VALUES (100, 10);
INSERT INTO wsempcli VALUES (101, 10);
INSERT INTO wsempcli VALUES (102, 20);
INSERT INTO wsempcli VALUES (104, 99);
INSERT INTO wsclientes VALUES (100, 'Cliente Uno');
INSERT INTO wsclientes VALUES (101, 'Cliente <Dos>');
INSERT INTO wsclientes VALUES (102, 'Cliente Tres');
INSERT INTO wsclientes VALUES (103, 'Cliente Cuatro');
INSERT INTO imagenes VALUES (1, 1, 100, 'FAC', 1000, 'A-1', '20050103093000');
INSERT INTO imagenes VALUES (2, 1, 101, 'REM', 1500, 'A&2', '20050104');
INSERT INTO imagenes VALUES (3, 1, 103, 'FAC', 0.25, 'B<3>', '20050105');
INSERT INTO imagenes VALUES (4, 2, 100, 'FAC', 0.5, 'C?4', '20050110');
INSERT INTO imagenes VALUES (5, 2, 102, 'REM', 2500, 'D-5', '20050131');
INSERT INTO imagenes VALUES (6, 2, 102, 'FAC', 10, 'D-6', '20050131120000');
INSERT INTO imagenes VALUES (7, 3, 104, 'FAC', 99.95, 'E-7', '20050115');
INSERT INTO imagenes VALUES (8, 1, 100, 'FAC', 7, 'Z-8', '20041231');
)sql";

}  // namespace facturacion::testing
