/*
 * Holds the one column locator, null until set; a later call replaces it.
 */
#include "platform/debug/ScriptHooks.h"

namespace platform::ScriptHooks {
namespace {
ColumnLocator columnLocator = nullptr;
}
void SetColumnLocator(ColumnLocator locator) { columnLocator = locator; }
ColumnLocator GetColumnLocator() { return columnLocator; }
} // namespace platform::ScriptHooks
