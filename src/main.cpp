/*
 * Entry point: hands the command-line arguments to vindaro::iniciarPrograma and returns its
 * result.
 */
#include "Inicio.h"

int main(int argc, char* argv[]) { return vindaro::iniciarPrograma(argc, argv); }
