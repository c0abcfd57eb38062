// TagAttribute: a text field the editor's inspector edits as a choice among the scene's tags.
// It carries no data.
#pragma once

namespace Extensions {

class TagAttribute {};

} // namespace Extensions
