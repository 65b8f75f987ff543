// Run outside CTest without the test server's environment, the web tests
// would skip themselves and the run would pass having tested nothing: it
// fails instead, saying how to run them. Under CTest the environment is
// always there.

#include <gtest/gtest.h>

#include <QtGlobal>

namespace {

class EntornoServidorWeb : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("VINDARO_WEB_SOCKET"))
      GTEST_FAIL() << "Sin servidor MariaDB de pruebas (VINDARO_WEB_SOCKET): ejecute estas pruebas con "
                      "'ctest -L web' en build/, o arranque 'scripts/servidor-web arrancar CARPETA' y dé "
                      "las variables VINDARO_WEB_* (docs/desarrollo.md).";
  }
};

[[maybe_unused]] ::testing::Environment* const kEntornoServidorWeb =
    ::testing::AddGlobalTestEnvironment(new EntornoServidorWeb);

}  // namespace
