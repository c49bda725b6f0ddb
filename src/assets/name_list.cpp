/*
 * Builds and edits lists of string views together with the storage behind them. Split either
 * shares the caller's text or makes one copy of it, and leaves own_ empty. The first push_back on
 * such a list therefore runs Own, which moves the names into a private deque that later appends
 * extend. The constructors also fill the list through push_back.
 */
#include "assets/name_list.h"

#include <algorithm>
#include <functional>

#include "assets/byte_scan.h"

NameList::NameList(std::initializer_list<std::string_view> names) {
  names_.reserve(names.size());
  for (std::string_view name : names) push_back(name);
}

NameList::NameList(const std::vector<std::string>& names) {
  names_.reserve(names.size());
  for (const auto& name : names) push_back(name);
}

NameList::NameList(const std::vector<std::string_view>& names) {
  names_.reserve(names.size());
  for (std::string_view name : names) push_back(name);
}

NameList NameList::Split(std::string_view text, const std::shared_ptr<const std::string>& store) {
  NameList list;
  if (text.empty()) return list;
  std::less<const char*> before;
  // std::less orders pointers into unrelated buffers too, which a plain < does not promise. Text
  // that ends exactly at the store's end still counts as inside.
  bool inside = store && !before(text.data(), store->data()) &&
                !before(store->data() + store->size(), text.data() + text.size());
  std::shared_ptr<const std::string> copy;
  if (!inside) {
    copy = std::make_shared<const std::string>(text);
    text = *copy;
  }
  list.keep_ = inside ? std::shared_ptr<const void>(store) : std::shared_ptr<const void>(copy);
  // Counted first, so the views go straight into a vector of the exact size.
  const char* begin = text.data();
  const char* end = begin + text.size();
  std::size_t commas = 0;
  TorvikHot::AssetsRes::ByteScan::ForEach(begin, end, ',', [&](std::size_t) { ++commas; });
  list.names_.reserve(commas + 1);
  std::size_t start = 0;
  TorvikHot::AssetsRes::ByteScan::ForEach(begin, end, ',', [&](std::size_t at) {
    list.names_.emplace_back(begin + start, at - start);
    start = at + 1;
  });
  // The last item has no comma after it: "a,,b" gives "a", "" and "b", and "a," gives "a" and "".
  list.names_.emplace_back(begin + start, text.size() - start);
  return list;
}

void NameList::Own() {
  auto store = std::make_shared<std::deque<std::string>>();
  for (std::string_view& name : names_) name = store->emplace_back(name);
  keep_ = store;
  own_ = std::move(store);
}

void NameList::push_back(std::string_view name) {
  // A list sharing the store would see no change, but two owners appending at once would race.
  bool alone = own_ && own_.use_count() == 2;  // this list's keep_ and own_
  std::shared_ptr<const void> held = keep_;    // `name` may view the store Own() lets go
  if (!alone) Own();
  names_.push_back(own_->emplace_back(name));
}

void NameList::Narrow(std::size_t i, std::size_t from, std::size_t count) {
  // substr cuts a count that runs past the end and throws std::out_of_range when from lies beyond
  // it.
  names_.at(i) = names_[i].substr(from, count);
}

std::vector<std::string> NameList::ToStrings() const { return {names_.begin(), names_.end()}; }

bool operator==(const NameList& a, const NameList& b) { return a.names_ == b.names_; }

bool operator==(const NameList& a, const std::vector<std::string>& b) {
  return std::equal(a.names_.begin(), a.names_.end(), b.begin(), b.end());
}
