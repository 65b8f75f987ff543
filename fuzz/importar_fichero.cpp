// The reading of a terminal file by its layout, on any bytes: the first
// byte picks one of a few layouts (first line or prefix, with or without
// ring type, a field out of the line), the rest is the file. Whatever it
// is given, the reader answers with data lines or a refusal, never both.

#include "clocks/ImportarFichero.h"

#include <QDate>
#include <cstdint>
#include <cstdlib>

namespace {

vindaro::FormatoFicheroTerminal capa(std::uint8_t eleccion) {
  using vindaro::CampoFichero;
  vindaro::FormatoFicheroTerminal f = {
      {"TipoAnilla", 1, 1, "", ""}, {"nAnilla", 2, 7, "", ""},       {"Año", 9, 2, "", ""},
      {"Fecha", 11, 4, "", ""},     {"hComprobacion", 15, 6, "", ""}, {"Dia", 21, 1, "", ""},
      {"pSuelta", 22, 2, "", ""},
  };
  for (int b = 0; b < vindaro::kNumeroBanderas; ++b)
    f.push_back({vindaro::nombreBandera(static_cast<vindaro::Bandera>(b)), 25 + b, 1, "", ""});
  switch (eleccion % 6) {
    case 0: f.push_back({"Linea", 0, 0, "2", ""}); break;
    case 1: f.push_back({"CaracterInicial", 0, 0, "E", ""}); break;
    case 2: f.push_back({"Linea", 0, 0, "1", ""}); f.erase(f.begin()); break;
    case 3: f.push_back({"Linea", 0, 0, "1", ""}); f[1].Longitud = 12; break;
    case 4: f.push_back({"CaracterInicial", 0, 0, "", ""}); f[2].PosicionInicial = 40; break;
    default: break;  // no first-line row
  }
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
  if (tamano == 0) return 0;
  const QByteArray contenido(reinterpret_cast<const char*>(datos + 1), static_cast<qsizetype>(tamano - 1));
  const vindaro::AnalisisFichero a = vindaro::analizarFicheroTerminal(contenido, capa(datos[0]), QDate(2026, 5, 20));
  if (a.rechazo != vindaro::AnalisisFichero::Rechazo::Ninguno && !a.lineas.empty()) std::abort();
  if (a.rechazo == vindaro::AnalisisFichero::Rechazo::Ilegible && a.error.isEmpty()) std::abort();
  qint64 anterior = 0;
  for (const auto& l : a.lineas) {
    if (l.numero <= anterior) std::abort();
    anterior = l.numero;
    if (l.fecha.isValid() && l.fecha > QDate(2026, 5, 20)) std::abort();
    if (l.anillaLegible && l.anilla.size() > 10) std::abort();
  }
  return 0;
}
