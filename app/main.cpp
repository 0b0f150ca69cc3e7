/*
 * Hands the arguments to app::runApplication and exits with its result.
 */
#include "app/Application.h"

int main(int argc, char** argv) { return app::runApplication(argc, argv); }
