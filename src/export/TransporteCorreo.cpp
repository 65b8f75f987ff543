#include "export/TransporteCorreo.h"

#include "app/reglas/ParametrosSistema.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <curl/curl.h>
// GLib names a member "signals", which Qt makes a keyword.
#undef signals
#include <gmime/gmime.h>
#include <mutex>

namespace vindaro::exportacion {

namespace {

int puertoDe(const QVariant& v, int defecto) {
  bool ok = false;
  const int p = v.toString().trimmed().toInt(&ok);
  return ok && p > 0 && p < 65536 ? p : defecto;
}

void iniciarCurl() {
  static std::once_flag hecho;
  std::call_once(hecho, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A password, and its base64 forms, never leave in a failure text.
QString sinClave(QString texto, const QString& clave) {
  if (clave.isEmpty()) return texto;
  const QByteArray c = clave.toUtf8();
  for (const QString& secreto : {clave, QString::fromLatin1(c.toBase64())}) texto.replace(secreto, QStringLiteral("***"));
  return texto;
}

// One libcurl handle with the settings every transfer shares: TLS rules,
// certificates, limits and the account through libcurl's options.
class Sesion {
 public:
  Sesion(const AjustesTransporte& a, const Credenciales& cuenta, bool pop3) : cuenta_(cuenta) {
    iniciarCurl();
    h_ = curl_easy_init();
    if (!h_) throw ErrorCorreo{QStringLiteral("No se ha podido iniciar la conexión.")};
    const QString host = pop3 ? a.hostPop3 : a.hostSmtp;
    const int puerto = pop3 ? a.puertoPop3 : a.puertoSmtp;
    const bool implicito = puerto == (pop3 ? 995 : 465);
    const QString esquema = pop3 ? (implicito ? "pop3s" : "pop3") : (implicito ? "smtps" : "smtp");
    base_ = QStringLiteral("%1://%2:%3").arg(esquema, host).arg(puerto).toUtf8();
    curl_easy_setopt(h_, CURLOPT_ERRORBUFFER, error_);
    curl_easy_setopt(h_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h_, CURLOPT_CONNECTTIMEOUT, long(a.segundosConexion));
    curl_easy_setopt(h_, CURLOPT_TIMEOUT, long(a.segundosTransferencia));
    curl_easy_setopt(h_, CURLOPT_PROTOCOLS_STR, pop3 ? "pop3,pop3s" : "smtp,smtps");
    if (!a.certificadoCA.isEmpty()) {
      ca_ = a.certificadoCA.toLocal8Bit();
      curl_easy_setopt(h_, CURLOPT_CAINFO, ca_.constData());
    }
    if (!cuenta.contrasena.isEmpty()) {
      // A password travels only inside TLS.
      if (!implicito) curl_easy_setopt(h_, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
      usuario_ = cuenta.usuario.toUtf8();
      clave_ = cuenta.contrasena.toUtf8();
      curl_easy_setopt(h_, CURLOPT_USERNAME, usuario_.constData());
      curl_easy_setopt(h_, CURLOPT_PASSWORD, clave_.constData());
    } else if (!implicito) {
      curl_easy_setopt(h_, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    }
  }
  ~Sesion() {
    if (h_) curl_easy_cleanup(h_);
    clave_.fill('\0');
  }
  CURL* h() const { return h_; }
  const QByteArray& base() const { return base_; }
  void ejecutar() {
    error_[0] = '\0';
    const CURLcode r = curl_easy_perform(h_);
    if (r == CURLE_OK) return;
    QString texto = QString::fromUtf8(error_[0] ? error_ : curl_easy_strerror(r)).trimmed();
    throw ErrorCorreo{sinClave(texto, cuenta_.contrasena)};
  }

 private:
  CURL* h_ = nullptr;
  Credenciales cuenta_;
  QByteArray base_, ca_, usuario_, clave_;
  char error_[CURL_ERROR_SIZE] = {};
};

// An address as SMTP's envelope takes it.
QByteArray sobre(const QString& direccion) { return "<" + direccion.trimmed().toUtf8() + ">"; }

// A header value with non-ASCII text as RFC 2047 encoded words (UTF-8,
// base64), each whole characters and short enough for its line.
QByteArray cabeceraCodificada(const QString& texto) {
  const QByteArray utf8 = texto.toUtf8();
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') ascii = false;
  if (ascii) return utf8;
  QByteArrayList palabras;
  QByteArray trozo;
  for (const QChar* p = texto.constBegin(); p != texto.constEnd(); ++p) {
    QString caracter(*p);
    if (p->isHighSurrogate() && p + 1 != texto.constEnd()) caracter += *++p;
    const QByteArray b = caracter.toUtf8();
    if (trozo.size() + b.size() > 45) {
      palabras << "=?UTF-8?B?" + trozo.toBase64() + "?=";
      trozo.clear();
    }
    trozo += b;
  }
  if (!trozo.isEmpty()) palabras << "=?UTF-8?B?" + trozo.toBase64() + "?=";
  return palabras.join(' ');
}

class TransporteCurl final : public Transporte {
 public:
  explicit TransporteCurl(AjustesTransporte a) : a_(std::move(a)) {}

  void enviar(const Credenciales& cuenta, const CorreoSaliente& c) override {
    if (a_.hostSmtp.trimmed().isEmpty())
      throw ErrorCorreo{QStringLiteral("No se ha configurado el servidor de correo (SMTP).")};
    if (c.destinatario.trimmed().isEmpty()) throw ErrorCorreo{QStringLiteral("No se ha indicado el destinatario.")};
    Sesion s(a_, cuenta, false);
    CURL* h = s.h();
    curl_easy_setopt(h, CURLOPT_URL, s.base().constData());
    const QByteArray de = sobre(c.remitente), para = sobre(c.destinatario);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, de.constData());
    curl_slist* destinatarios = curl_slist_append(nullptr, para.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinatarios);

    // The date with its zone as +hhmm.
    const QDateTime ahora = QDateTime::currentDateTime();
    const int desfase = ahora.offsetFromUtc() / 60;
    const QByteArray fecha = QLocale::c().toString(ahora, "ddd, dd MMM yyyy HH:mm:ss ").toLatin1() +
                             QByteArray(desfase < 0 ? "-" : "+") +
                             QByteArray::number(qAbs(desfase) / 60 * 100 + qAbs(desfase) % 60).rightJustified(4, '0');
    QByteArrayList cabeceras{"Date: " + fecha};
    if (!c.remitente.trimmed().isEmpty()) cabeceras << "From: " + de;
    cabeceras << "To: " + para << "Subject: " + cabeceraCodificada(c.asunto);
    // The receipt goes to the sender; without one there is nobody to ask it for.
    if (c.acuseRecibo && !c.remitente.trimmed().isEmpty()) cabeceras << "Disposition-Notification-To: " + de;
    curl_slist* lista = nullptr;
    for (const QByteArray& x : cabeceras) lista = curl_slist_append(lista, x.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, lista);

    curl_mime* mime = curl_mime_init(h);
    curl_mimepart* texto = curl_mime_addpart(mime);
    const QByteArray cuerpo = c.cuerpo.toUtf8();
    curl_mime_data(texto, cuerpo.constData(), size_t(cuerpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    std::vector<QByteArray> nombres;
    nombres.reserve(c.anexos.size());
    for (const AnexoCorreo& anexo : c.anexos) {
      curl_mimepart* parte = curl_mime_addpart(mime);
      curl_mime_data(parte, anexo.datos.constData(), size_t(anexo.datos.size()));
      nombres.push_back(anexo.nombre.toUtf8());
      curl_mime_filename(parte, nombres.back().constData());
      curl_mime_type(parte, "application/octet-stream");
      curl_mime_encoder(parte, "base64");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    try {
      s.ejecutar();
    } catch (...) {
      curl_mime_free(mime);
      curl_slist_free_all(lista);
      curl_slist_free_all(destinatarios);
      throw;
    }
    curl_mime_free(mime);
    curl_slist_free_all(lista);
    curl_slist_free_all(destinatarios);
  }

  void recibir(const Credenciales& cuenta, const std::function<bool(const QByteArray&)>& tratar) override {
    if (a_.hostPop3.trimmed().isEmpty())
      throw ErrorCorreo{QStringLiteral("No se ha configurado el servidor de correo (POP3).")};
    Sesion s(a_, cuenta, true);
    CURL* h = s.h();
    QByteArray recibido;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, +[](char* p, size_t t, size_t n, void* destino) {
      static_cast<QByteArray*>(destino)->append(p, qsizetype(t * n));
      return t * n;
    });
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &recibido);
    QByteArray url = s.base() + "/";
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    s.ejecutar();
    std::vector<QByteArray> numeros;
    for (const QByteArray& linea : recibido.split('\n')) {
      const QByteArray n = linea.trimmed().split(' ').value(0);
      bool ok = false;
      if (n.toInt(&ok) > 0 && ok) numeros.push_back(n);
    }
    for (const QByteArray& n : numeros) {
      recibido.clear();
      url = s.base() + "/" + n;
      curl_easy_setopt(h, CURLOPT_URL, url.constData());
      s.ejecutar();
      if (!tratar(recibido)) continue;
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "DELE");
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
      s.ejecutar();
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
      curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    }
  }

 private:
  AjustesTransporte a_;
};

void iniciarGMime() {
  static std::once_flag hecho;
  std::call_once(hecho, [] { g_mime_init(); });
}

QByteArray contenido(GMimePart* parte) {
  GMimeDataWrapper* envoltorio = g_mime_part_get_content(parte);
  if (!envoltorio) return {};
  GMimeStream* salida = g_mime_stream_mem_new();
  g_mime_data_wrapper_write_to_stream(envoltorio, salida);
  GByteArray* b = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(salida));
  QByteArray r(reinterpret_cast<const char*>(b->data), qsizetype(b->len));
  g_object_unref(salida);
  return r;
}

}  // namespace

AjustesTransporte leerAjustesTransporte(const QSettings& correo) {
  AjustesTransporte a;
  a.hostSmtp = correo.value(ClaveCorreo::kHostSMTP).toString().trimmed();
  a.puertoSmtp = puertoDe(correo.value(ClaveCorreo::kPuerto), 25);
  a.contrasena = correo.value(ClaveCorreo::kContrasena).toString();
  a.hostPop3 = correo.value(ClaveCorreo::kHostPOP3).toString().trimmed();
  a.puertoPop3 = puertoDe(correo.value(ClaveCorreo::kPuertoPOP3), 110);
  a.certificadoCA = correo.value(ClaveCorreo::kCertificadoCA).toString().trimmed();
  return a;
}

std::unique_ptr<Transporte> transporteCurl(const AjustesTransporte& ajustes) {
  return std::make_unique<TransporteCurl>(ajustes);
}

std::optional<CorreoRecibido> leerCorreo(const QByteArray& crudo) {
  iniciarGMime();
  GMimeStream* entrada = g_mime_stream_mem_new_with_buffer(crudo.constData(), size_t(crudo.size()));
  GMimeParser* lector = g_mime_parser_new_with_stream(entrada);
  GMimeMessage* m = g_mime_parser_construct_message(lector, nullptr);
  g_object_unref(lector);
  g_object_unref(entrada);
  if (!m) return std::nullopt;
  // Without headers or a body it is not a message the control can read.
  GMimeHeaderList* cabeceras = g_mime_object_get_header_list(GMIME_OBJECT(m));
  if (!g_mime_message_get_mime_part(m) || !cabeceras || g_mime_header_list_get_count(cabeceras) == 0) {
    g_object_unref(m);
    return std::nullopt;
  }
  CorreoRecibido r;
  r.asunto = QString::fromUtf8(g_mime_message_get_subject(m));
  InternetAddressList* de = g_mime_message_get_from(m);
  if (de && internet_address_list_length(de) > 0) {
    InternetAddress* primera = internet_address_list_get_address(de, 0);
    if (INTERNET_ADDRESS_IS_MAILBOX(primera)) {
      r.remitente = QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(primera)));
    } else {
      char* texto = internet_address_to_string(primera, nullptr, FALSE);
      r.remitente = QString::fromUtf8(texto);
      g_free(texto);
    }
  }
  struct Recorrido {
    CorreoRecibido* r;
    bool conTexto = false;
  } recorrido{&r};
  g_mime_message_foreach(
      m,
      [](GMimeObject*, GMimeObject* parte, gpointer datos) {
        auto* rec = static_cast<Recorrido*>(datos);
        if (!GMIME_IS_PART(parte)) return;
        GMimePart* p = GMIME_PART(parte);
        const char* nombre = g_mime_part_get_filename(p);
        if (nombre || g_mime_part_is_attachment(p)) {
          rec->r->anexos.push_back({QString::fromUtf8(nombre ? nombre : ""), contenido(p)});
        } else if (!rec->conTexto && GMIME_IS_TEXT_PART(parte)) {
          char* texto = g_mime_text_part_get_text(GMIME_TEXT_PART(parte));
          rec->r->cuerpo = QString::fromUtf8(texto);
          g_free(texto);
          rec->conTexto = true;
        }
      },
      &recorrido);
  g_object_unref(m);
  return r;
}

namespace {

// One piece of a subject pattern.
struct Pieza {
  enum Tipo { Literal, Uno, Cualquiera, Digito, Lista } tipo = Literal;
  QChar c;
  bool negada = false;
  std::vector<std::pair<QChar, QChar>> rangos;
  bool acepta(QChar x) const {
    switch (tipo) {
      case Literal: return x == c;
      case Uno: return true;
      case Digito: return x >= u'0' && x <= u'9';
      case Lista: {
        bool dentro = false;
        for (const auto& [de, a] : rangos)
          if (x >= de && x <= a) dentro = true;
        return dentro != negada;
      }
      case Cualquiera: return true;
    }
    return false;
  }
};

std::optional<std::vector<Pieza>> piezas(const QString& patron) {
  std::vector<Pieza> r;
  for (qsizetype i = 0; i < patron.size(); ++i) {
    const QChar c = patron[i];
    Pieza p;
    p.c = c;
    if (c == u'?') p.tipo = Pieza::Uno;
    else if (c == u'*') p.tipo = Pieza::Cualquiera;
    else if (c == u'#') p.tipo = Pieza::Digito;
    else if (c == u'[') {
      const qsizetype cierre = patron.indexOf(u']', i + 1);
      if (cierre < 0) return std::nullopt;
      p.tipo = Pieza::Lista;
      QString lista = patron.mid(i + 1, cierre - i - 1);
      if (lista.startsWith(u'!')) {
        p.negada = true;
        lista.remove(0, 1);
      }
      for (qsizetype j = 0; j < lista.size(); ++j) {
        if (j + 2 < lista.size() && lista[j + 1] == u'-') {
          p.rangos.push_back({lista[j], lista[j + 2]});
          j += 2;
        } else {
          p.rangos.push_back({lista[j], lista[j]});
        }
      }
      i = cierre;
    }
    r.push_back(std::move(p));
  }
  return r;
}

}  // namespace

std::optional<bool> coincideAsunto(const QString& asunto, const QString& patron) {
  const auto p = piezas(patron);
  if (!p) return std::nullopt;
  // puede[j]: the first i pieces match the first j characters.
  std::vector<char> puede(size_t(asunto.size()) + 1, 0);
  puede[0] = 1;
  for (const Pieza& pieza : *p) {
    std::vector<char> sig(puede.size(), 0);
    for (size_t j = 0; j < puede.size(); ++j) {
      if (pieza.tipo == Pieza::Cualquiera) sig[j] = puede[j] || (j > 0 && sig[j - 1]);
      else sig[j] = j > 0 && puede[j - 1] && pieza.acepta(asunto[qsizetype(j - 1)]);
    }
    puede.swap(sig);
  }
  return puede.back() != 0;
}

std::optional<QString> nombreSimpleAnexo(const QString& nombre) {
  const qsizetype corte = std::max(nombre.lastIndexOf(u'/'), nombre.lastIndexOf(u'\\'));
  const QString simple = nombre.mid(corte + 1);
  if (simple.isEmpty() || simple == QLatin1String(".") || simple == QLatin1String("..")) return std::nullopt;
  return simple;
}

}  // namespace vindaro::exportacion
