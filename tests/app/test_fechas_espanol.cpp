// Qt's own dialogs (the file dialog's dates) write dates as Spain does on
// a machine whose locale is another: here the C locale, set for all
// categories, as on a server or a fresh container.
#include "app/ui/Traducciones.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QtTest>

class TestFechasEspanol : public QObject {
  Q_OBJECT

 public:
  // Before the application: the C locale, and dates in Spanish.
  static void initMain() {
    qputenv("LC_ALL", "C");
    vindaro::ui::fechasEnEspanol();
  }

 private slots:
  void fechasEspanolasYNumerosComoEstaban() {
    const QLocale sistema = QLocale::system();
    const QLocale espana(QLocale::Spanish, QLocale::Spain);
    const QDateTime momento(QDate(2026, 6, 10), QTime(18, 5));
    QCOMPARE(sistema.toString(momento, QLocale::ShortFormat), espana.toString(momento, QLocale::ShortFormat));
    QCOMPARE(sistema.monthName(6), QStringLiteral("junio"));
    QCOMPARE(sistema.dayName(3), QStringLiteral("miércoles"));
    // Only the dates change: numbers keep the machine's own form.
    QCOMPARE(sistema.decimalPoint(), QStringLiteral("."));
  }
};

VINDARO_PRUEBA_VENTANA(TestFechasEspanol)

#include "test_fechas_espanol.moc"
