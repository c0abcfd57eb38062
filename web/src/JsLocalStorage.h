// JsLocalStorage: BrowserStorage on the page's localStorage, through the imports of JsImports.h.
#pragma once

#include "web/src/BrowserStorage.h"

namespace web {

class JsLocalStorage : public BrowserStorage {
public:
    std::optional<Entries> ReadAll() const override;
    WriteResult Set(std::string_view key, std::string_view value) override;
    void Remove(std::string_view key) override;
};

} // namespace web
