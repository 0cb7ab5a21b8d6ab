// The tags of the GNU order-statistic tree, for assoc_container.hpp beside this file.
#pragma once
#include <type_traits>

namespace __gnu_pbds {

struct null_type {};
struct rb_tree_tag {};
struct tree_order_statistics_node_update {};

}  // namespace __gnu_pbds
