// The rows shared by the declarant image listing tests: declarants found by
// document number (two of them sharing one, one without images), clients
// with a name, with a NULL name and missing, and images of declarant 1 in
// and around 2005 with mixed-case types, an empty type, markup characters,
// NULL values, a time after the date and an impossible date.
#pragma once

namespace facturacion::testing {

inline constexpr const char* kListingDeclarants = R"sql(
INSERT INTO wsdeclarantes VALUES (1, 'Juan Perez', '20-1111-1');
INSERT INTO wsdeclarantes VALUES (2, 'Ana & Luis', '20-2222-2');
INSERT INTO wsdeclarantes VALUES (5, 'Sin Imagenes', '20-5555-5');
INSERT INTO wsdeclarantes VALUES (6, NULL, NULL);
)sql";

inline constexpr const char* kListingRows = R"sql(
INSERT INTO wsclientes VALUES (100, 'Cliente Uno');
INSERT INTO wsclientes VALUES (101, 'Cliente <Dos> & Cia');
INSERT INTO wsclientes VALUES (102, NULL);
INSERT INTO imagenes VALUES (1, 1, 100, 'FAC', 2500, 'A-1', '20050103');
INSERT INTO imagenes VALUES (2, 1, 101, 'REM', 0.5, 'A&2', '20050104093000');
INSERT INTO imagenes VALUES (3, 1, 100, 'fac', 12.25, '<B3>', '20050105');
INSERT INTO imagenes VALUES (4, 1, 103, 'Fac', 0, 'C-4', '20050106');
INSERT INTO imagenes VALUES (5, 1, 102, '', NULL, NULL, '20050107');
INSERT INTO imagenes VALUES (6, 1, NULL, 'REM', 1, 'N-6', '20050108');
INSERT INTO imagenes VALUES (7, 1, 100, 'R&D', 0.1, 'E-7', '20050230');
INSERT INTO imagenes VALUES (8, 1, 100, 'FAC', 7, 'Z-8', '20041231');
INSERT INTO imagenes VALUES (9, 1, 100, 'FAC', 3, 'Z-9', '20060101');
INSERT INTO imagenes VALUES (10, 2, 100, 'FAC', 1, 'X-10', '20050110');
INSERT INTO imagenes VALUES (11, 3, 100, 'PRI', 1, 'P-11', '20050201');
INSERT INTO imagenes VALUES (12, 4, 101, 'SEG', 2, 'S-12', '20050202');
)sql";

}  // namespace facturacion::testing
