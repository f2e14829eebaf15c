// Takes the run marker named on the command line and dies holding it, as a crashed run does.
#include "platform/run_marker.h"

#include <QCoreApplication>

#include <cstdlib>

int main(int argc, char* argv[]) {
    const QCoreApplication app(argc, argv);
    const RunMarker marker(QCoreApplication::arguments().value(1));
    std::_Exit(0);
}
