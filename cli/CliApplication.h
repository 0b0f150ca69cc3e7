// The application object a run needs: pages (a report) are laid out with
// fonts, which need Qt Gui's application on its window-less platform; every
// other command stays on Qt Core alone.
#pragma once

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace cli {

// True when the command line asks for pages (--pdf).
bool drawsPages(const std::vector<std::string>& args);

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

}  // namespace cli
