/*
 * Turns a filter and an order into lists of numbers and leaves the groups themselves untouched.
 * ShownGroups collects the groups that pass in the report's order, then sorts them by one key
 * computed per group; ShownMembers does the same with the members inside one group. Both go
 * through SortStably, which keeps equal entries in the order they came in. Sizes, times and
 * contents come from ResultDetails, so a list made before those are filled in can differ from one
 * made afterwards.
 */
#include "result_order.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "matching/matching_key.h"

namespace zwirnel {

namespace {

bool PassesContent(const ResultGroups& groups, const ResultDetails& details, size_t group,
                   ResultFilter::Content wanted) {
  if (wanted == ResultFilter::Content::kAny) return true;
  // A group not compared yet fails both kSame and kDifferent, since nothing is known of its
  // contents.
  if (!details.Compared(groups, group)) return false;
  std::set<int32_t> seen;
  bool shared = false;
  const size_t first = groups.FirstMember(group);
  for (size_t member = first; member < first + groups.GroupSize(group); ++member) {
    const int32_t content = details.Content(member);
    const bool gone = details.FactsKnown(member) && !details.Facts(member);
    // A failed insert means the class was met before: contents 0, 1, 0 make the group shared.
    // Unreadable members, being negative, and members found gone are skipped before the insert, so
    // they match nothing. If one of the two 0s is gone, the group counts as different.
    if (content >= 0 && !gone && !seen.insert(content).second) shared = true;
  }
  return shared == (wanted == ResultFilter::Content::kSame);
}

bool HasMemberBelow(const ResultGroups& groups, size_t group, std::string_view folder) {
  const size_t first = groups.FirstMember(group);
  for (size_t member = first; member < first + groups.GroupSize(group); ++member) {
    // The filter's folder ends in "/", so "/a/b/" takes members in "/a/b/" and "/a/b/c/" but not
    // those in "/a/bc/".
    if (groups.FolderPath(member).starts_with(folder)) return true;
  }
  return false;
}

bool Passes(const ResultGroups& groups, const ResultDetails& details, size_t group, const ResultFilter& filter) {
  if (!filter.nameKey.empty() && groups.Key(group).find(filter.nameKey) == std::string_view::npos) return false;
  if (!filter.folder.empty() && !HasMemberBelow(groups, group, filter.folder)) return false;
  // LargestMember gives -1 where no size is known, so such a group fails as soon as a least size
  // is set.
  if (filter.leastSize > 0 && details.LargestMember(groups, group) < filter.leastSize) return false;
  return PassesContent(groups, details, group, filter.content);
}

// How many contents a group holds, the unreadable ones each as one of its
// own; 0 before a comparison.
int64_t ContentCount(const ResultGroups& groups, const ResultDetails& details, size_t group) {
  if (!details.Compared(groups, group)) return 0;
  std::set<int32_t> contents;
  int64_t unreadable = 0;
  const size_t first = groups.FirstMember(group);
  for (size_t member = first; member < first + groups.GroupSize(group); ++member) {
    const int32_t content = details.Content(member);
    if (content < 0) {
      ++unreadable;
    } else {
      contents.insert(content);
    }
  }
  // Contents 0, 0, 1 and two unreadable members give 2 + 2 = 4. Members found gone still count
  // here, unlike in PassesContent.
  return static_cast<int64_t>(contents.size()) + unreadable;
}

int64_t NewestChange(const ResultGroups& groups, const ResultDetails& details, size_t group) {
  // A group without known facts keeps this lowest value and so comes first when ascending and last
  // when descending.
  int64_t newest = INT64_MIN;
  const size_t first = groups.FirstMember(group);
  for (size_t member = first; member < first + groups.GroupSize(group); ++member) {
    if (const std::optional<FileFacts> facts = details.Facts(member)) newest = std::max(newest, facts->modified.tv_sec);
  }
  return newest;
}

std::string_view LeastFolder(const ResultGroups& groups, size_t group) {
  std::string_view least = groups.FolderPath(groups.FirstMember(group));
  const size_t first = groups.FirstMember(group);
  for (size_t member = first; member < first + groups.GroupSize(group); ++member) {
    // Paths compare byte by byte, so the order does not follow any language's rules.
    least = std::min(least, groups.FolderPath(member));
  }
  return least;
}

// A number that orders the groups by, for the sorts by a number.
int64_t GroupNumber(const ResultGroups& groups, const ResultDetails& details, size_t group, ResultSort by) {
  switch (by) {
    case ResultSort::kCount: return static_cast<int64_t>(groups.GroupSize(group));
    case ResultSort::kSize: return details.GroupBytes(groups, group);
    case ResultSort::kCopies: return details.CopyBytes(groups, group);
    case ResultSort::kChanged: return NewestChange(groups, details, group);
    case ResultSort::kContent: return ContentCount(groups, details, group);
    default: return static_cast<int64_t>(group);
  }
}

template <class Key>
void SortStably(std::vector<uint32_t>& shown, const std::vector<Key>& keys, bool descending) {
  // keys[i] belongs to shown[i], so the places are sorted and shown stays as it is until the end;
  // moving its entries during the sort would part them from their keys.
  std::vector<uint32_t> places(shown.size());
  std::iota(places.begin(), places.end(), 0);
  std::stable_sort(places.begin(), places.end(),
                   [&](uint32_t a, uint32_t b) { return descending ? keys[b] < keys[a] : keys[a] < keys[b]; });
  std::vector<uint32_t> sorted(shown.size());
  for (size_t place = 0; place < places.size(); ++place) sorted[place] = shown[places[place]];
  shown.swap(sorted);
}

void SortGroups(const ResultGroups& groups, const ResultDetails& details, ResultOrder order,
                std::vector<uint32_t>& shown) {
  if (order.by == ResultSort::kFound) {
    // Each group has its own place in the report, so there are no equal ones whose order a
    // reversal could upset.
    if (order.descending) std::reverse(shown.begin(), shown.end());
    return;
  }
  if (order.by == ResultSort::kName || order.by == ResultSort::kFolder) {
    // The views point into the texts held by groups, which must not change while the sort runs.
    std::vector<std::string_view> keys;
    keys.reserve(shown.size());
    for (const uint32_t group : shown) {
      keys.push_back(order.by == ResultSort::kName ? groups.Key(group) : LeastFolder(groups, group));
    }
    return SortStably(shown, keys, order.descending);
  }
  std::vector<int64_t> keys;
  keys.reserve(shown.size());
  for (const uint32_t group : shown) keys.push_back(GroupNumber(groups, details, group, order.by));
  SortStably(shown, keys, order.descending);
}

}  // namespace

void ResultFilter::SetName(std::string_view text) {
  // The key is appended, so without clearing it a second text would be joined to the first.
  nameKey.clear();
  AppendMatchingKey(text, nameKey);
}

void ResultFilter::SetFolder(std::string_view path) {
  folder.assign(path);
  // An empty path stays empty and means any folder; adding "/" to it would turn it into a real
  // condition.
  if (!folder.empty() && !folder.ends_with('/')) folder.push_back('/');
}

std::vector<uint32_t> ShownGroups(const ResultGroups& groups, const ResultDetails& details, const ResultFilter& filter,
                                  ResultOrder order) {
  std::vector<uint32_t> shown;
  // Going up by number gives the report's order, which the stable sort then keeps among equal
  // groups.
  for (size_t group = 0; group < groups.GroupCount(); ++group) {
    if (Passes(groups, details, group, filter)) shown.push_back(static_cast<uint32_t>(group));
  }
  SortGroups(groups, details, order, shown);
  return shown;
}

std::vector<uint32_t> ShownMembers(const ResultGroups& groups, const ResultDetails& details, size_t group,
                                   ResultOrder order) {
  std::vector<uint32_t> members(groups.GroupSize(group));
  // These numbers are places within the group, from 0; first is added wherever groups or details
  // are asked.
  std::iota(members.begin(), members.end(), 0);
  const size_t first = groups.FirstMember(group);
  switch (order.by) {
    case ResultSort::kFolder:
    case ResultSort::kName: {
      std::vector<std::string_view> keys;
      keys.reserve(members.size());
      for (const uint32_t member : members) {
        keys.push_back(order.by == ResultSort::kFolder ? groups.FolderPath(first + member)
                                                       : groups.Name(first + member));
      }
      SortStably(members, keys, order.descending);
      break;
    }
    case ResultSort::kSize:
    case ResultSort::kChanged:
    case ResultSort::kContent: {
      std::vector<int64_t> keys;
      for (const uint32_t member : members) {
        const std::optional<FileFacts> facts = details.Facts(first + member);
        if (order.by == ResultSort::kContent) {
          // The markers sort as plain numbers: not compared (-2), then unreadable (-1), then the
          // classes from 0.
          keys.push_back(details.Content(first + member));
        } else if (order.by == ResultSort::kSize) {
          // The -1 puts members of unknown size before empty files when ascending.
          keys.push_back(facts ? facts->size : -1);
        } else {
          keys.push_back(facts ? facts->modified.tv_sec : INT64_MIN);
        }
      }
      SortStably(members, keys, order.descending);
      break;
    }
    // The report's order, the count and the copies say nothing about a single member, so the
    // members stay as reported, even when the groups run descending.
    default: break;
  }
  return members;
}

ResultTotals TotalsOf(const ResultGroups& groups, const ResultDetails& details, const std::vector<uint32_t>& shown) {
  ResultTotals totals;
  totals.groups = shown.size();
  for (const uint32_t group : shown) {
    // All members count here, also those gone or not looked up, while the copy bytes cover only
    // known sizes.
    totals.members += groups.GroupSize(group);
    totals.copyBytes += details.CopyBytes(groups, group);
  }
  return totals;
}

}  // namespace zwirnel
