#pragma once
// A record's list of asset names as views into text the list keeps alive. A catalogue read
// shares its file's bytes among all its records, so reading a record costs no string per name;
// a list built or edited in code keeps a store of its own. It reads, compares and assigns like a
// list of strings, so callers and scripts see a list of names.
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class NameList {
 public:
  using value_type = std::string_view;
  using const_iterator = std::vector<std::string_view>::const_iterator;
  using iterator = const_iterator;

  NameList() = default;
  NameList(std::initializer_list<std::string_view> names);
  // Implicit, so a list of strings assigns and compares as before.
  NameList(const std::vector<std::string>& names);
  explicit NameList(const std::vector<std::string_view>& names);

  // The ","-separated items of `text` (none for an empty text). When `text` lies inside `store`
  // the items are views into it and the list shares it; otherwise they are copied once.
  static NameList Split(std::string_view text, const std::shared_ptr<const std::string>& store);

  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  std::string_view operator[](std::size_t i) const { return names_[i]; }
  const_iterator begin() const { return names_.begin(); }
  const_iterator end() const { return names_.end(); }
  std::string_view front() const { return names_.front(); }
  std::string_view back() const { return names_.back(); }

  void push_back(std::string_view name);
  // Keeps only the part [from, from + count) of name i (the text it views stays alive).
  void Narrow(std::size_t i, std::size_t from, std::size_t count);
  std::vector<std::string> ToStrings() const;

  friend bool operator==(const NameList& a, const NameList& b);
  friend bool operator==(const NameList& a, const std::vector<std::string>& b);

 private:
  // Copies the names into a store of this list's own, which later appends extend.
  void Own();

  std::shared_ptr<const void> keep_;  // what the views point into
  // The store when this list made it: a deque never moves its strings, so appends leave the
  // earlier views valid. Shared with a copy until either appends (then it copies).
  std::shared_ptr<std::deque<std::string>> own_;
  std::vector<std::string_view> names_;
};
