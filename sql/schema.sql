-- Tables read by facturacion. Runs unchanged on SQLite and PostgreSQL.
-- The program only reads them; the indexes serve its date-range selection
-- and its lookups by id.

CREATE TABLE imagenes (
  id          INTEGER NOT NULL PRIMARY KEY,
  declarante  INTEGER,
  cliente     INTEGER,
  tipo        VARCHAR(50),
  tamano      DOUBLE PRECISION,
  numero      VARCHAR(100),
  fechain     VARCHAR(20)
);

CREATE TABLE wsdeclarantes (
  id       INTEGER NOT NULL,
  nombre   VARCHAR(200),
  nro_doc  VARCHAR(50)
);

CREATE TABLE wsempresas (
  id         INTEGER NOT NULL,
  documento  VARCHAR(50),
  nombre     VARCHAR(200)
);

CREATE TABLE wsempcli (
  idcliente  INTEGER NOT NULL,
  idempresa  INTEGER
);

CREATE TABLE wsclientes (
  id      INTEGER NOT NULL,
  nombre  VARCHAR(200)
);

CREATE INDEX imagenes_fechain ON imagenes (fechain);
CREATE INDEX imagenes_declarante ON imagenes (declarante, fechain);
CREATE INDEX wsdeclarantes_id ON wsdeclarantes (id);
CREATE INDEX wsdeclarantes_nro_doc ON wsdeclarantes (nro_doc);
CREATE INDEX wsempresas_id ON wsempresas (id);
CREATE INDEX wsempcli_idcliente ON wsempcli (idcliente);
CREATE INDEX wsclientes_id ON wsclientes (id);
