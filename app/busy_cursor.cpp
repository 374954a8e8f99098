/*
 * Shows the wait cursor from construction to destruction by pushing and restoring Qt's override
 * cursor.
 */
#include "app/busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace vantrel::app {

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace vantrel::app
