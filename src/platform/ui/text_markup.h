#pragma once
// The label text layer's markup tags, in UTF-16 text: [b] [i] [u] [s] [c] [-] [sub] [sup], their
// closing forms ([/b] ... [/sup]), [url=...] and [/url], colours [RRGGBB] and [RRGGBBAA], and an
// alpha [AA] (hexadecimal digits). Tags print nothing and keep their place when runs between them
// are reordered.
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// When a tag starts at `index`: the position just after it; otherwise none.
std::optional<std::size_t> ParseMarkupTag(std::u16string_view text, std::size_t index);

}  // namespace engine
