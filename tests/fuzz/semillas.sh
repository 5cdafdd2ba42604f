#!/usr/bin/env bash
# Makes the seed corpus of the store reader (tests/fuzz/corpus/almacen): small store
# files, pages of 512 bytes, healthy and damaged. Run again only to change them.
set -euo pipefail
cd "$(dirname "$0")/corpus/almacen"
rm -f ./*.sqlite3
esquema="PRAGMA page_size = 512;
CREATE TABLE clave(id INTEGER PRIMARY KEY, padre INTEGER NOT NULL, nombre TEXT NOT NULL,
  nombre_min TEXT NOT NULL, UNIQUE(padre, nombre_min));
CREATE TABLE valor(clave INTEGER NOT NULL REFERENCES clave(id), nombre TEXT NOT NULL,
  nombre_min TEXT NOT NULL, tipo INTEGER NOT NULL, datos BLOB NOT NULL, PRIMARY KEY(clave, nombre_min));
PRAGMA user_version = 1;"
claves="INSERT INTO clave VALUES(1, 0, 'SOFTWARE', 'software'), (2, 1, 'Tavelko', 'tavelko'),
  (3, 2, 'Pulsaro', 'pulsaro'), (4, 3, 'ana', 'ana'), (5, 4, 'leccion1', 'leccion1'),
  (6, 4, 'leccion2', 'leccion2');"
alumna="INSERT INTO valor VALUES
  (4, 'clave', 'clave', 1, CAST('\$argon2id\$v=19\$m=65536,t=2,p=1\$c2FsdHNhbHRzYWx0c2FsdA\$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g' || char(0) AS BLOB)),
  (4, 'leccion', 'leccion', 4, X'03000000'), (4, 'puntuacion', 'puntuacion', 3, X'0000000000001E40'),
  (4, 'pulsaciones', 'pulsaciones', 3, X'000000000000E03F'), (4, 'aciertos', 'aciertos', 4, X'E8030000'),
  (4, 'errores', 'errores', 4, X'0A000000'), (4, 'color panel', 'color panel', 3, X'FFFFFF00'),
  (4, 'color fuente', 'color fuente', 3, X'00000000'), (4, 'color bien', 'color bien', 3, X'0000FF00'),
  (4, 'color mal', 'color mal', 3, X'FF000000'), (4, 'tamaño', 'tamaño', 4, X'0C000000'),
  (4, 'dificultad', 'dificultad', 4, X'02000000'), (4, 'sonido', 'sonido', 4, X'01000000'),
  (5, 'puntuacion', 'puntuacion', 3, X'0000000000002040'), (5, 'pulsaciones', 'pulsaciones', 3, X'0000000000000040'),
  (5, 'aciertos', 'aciertos', 4, X'CD010000'), (5, 'errores', 'errores', 4, X'00000000'),
  (5, 'leccion', 'leccion', 4, X'01000000');"
sqlite3 vacio.sqlite3 "$esquema"
sqlite3 alumna.sqlite3 "$esquema $claves $alumna"
sqlite3 wal.sqlite3 "$esquema $claves $alumna PRAGMA journal_mode = WAL;"
sqlite3 danado.sqlite3 "$esquema $claves $alumna
  UPDATE valor SET tipo = 1 WHERE nombre = 'leccion' AND clave = 4;
  UPDATE valor SET datos = X'0102' WHERE nombre = 'aciertos' AND clave = 5;
  DELETE FROM valor WHERE nombre = 'errores' AND clave = 4;
  INSERT INTO clave VALUES(7, 4, '', ''), (8, 6, 'leccion1', 'otra'), (0, 5, 'bucle', 'bucle');"
sqlite3 ajeno.sqlite3 "CREATE TABLE notas(x); INSERT INTO notas VALUES('hola');"
sqlite3 nuevo.sqlite3 "$esquema PRAGMA user_version = 7;"
ls -l
