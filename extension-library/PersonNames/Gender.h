// Gender of a generated person.
#pragma once

namespace Extensions {

enum class Gender : int { Male = 0, Female = 1 };

} // namespace Extensions
