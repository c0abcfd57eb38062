// ReadOnlyAttribute: a field the editor's inspector shows but does not let the designer change.
// It carries no data.
#pragma once

namespace Extensions {

class ReadOnlyAttribute {};

} // namespace Extensions
