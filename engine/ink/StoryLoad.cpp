// Compiled ink JSON to the program the story steps through. Every path is resolved here once; a path
// that leads nowhere stays unresolved and fails only if the story ever follows it.
#include <nlohmann/json.hpp>

#include <charconv>

#include "engine/ink/StoryData.h"

namespace engine::ink::detail {

using nlohmann::json;

namespace {

// Both ends are accepted: 19, 20 and 21 load, while 18 and 22 are refused by LoadProgram before
// any content is read.
constexpr int kMinVersion = 19;
constexpr int kMaxVersion = 21;

// A path still to be resolved. `target` indexes Program::targets, an index because that vector
// keeps growing during the load, and `from` is the container the path was written in, which a
// relative path needs as its starting point.
struct Pending {
  int target;
  int from;
};

// Working state of one load. The Load* methods recurse through the JSON and append to the tables
// of `p`, so a node holds indexes into those tables instead of the data itself. Paths are only
// queued in `pending`, because a divert may name a container that has not been loaded yet.
struct Loader {
  Program& p;
  std::vector<Pending> pending;
  std::unordered_map<std::string, int> stringIds;

  // Interns text: equal strings share one entry in Program::strings, so a newline used a thousand
  // times is stored once. The ids stay valid because entries are only appended.
  int Str(std::string_view s) {
    auto it = stringIds.find(std::string(s));
    if (it != stringIds.end()) return it->second;
    const int id = static_cast<int>(p.strings.size());
    p.strings.push_back(Value::String(s));
    stringIds.emplace(std::string(s), id);
    return id;
  }

  // Two uses of the same path text get two targets. They can't be merged by text alone, since a
  // relative path such as ".^.2" leads to different places from different containers.
  int AddTarget(const std::string& path, int from) {
    const int id = static_cast<int>(p.targets.size());
    p.targets.push_back(Target{path});
    pending.push_back({id, from});
    return id;
  }

  // A short description of bad content; never walks deep structures.
  static std::string Snippet(const json& j) {
    // Arrays and objects are answered from their size and first keys, so dump() below only sees
    // scalars and can't recurse. An object with keys a, b, c and d gives: an object {"a", "b",
    // "c", ...}
    if (j.is_array()) return "an array of " + std::to_string(j.size());
    if (j.is_object()) {
      std::string s = "an object {";
      int n = 0;
      for (auto it = j.begin(); it != j.end() && n < 3; ++it, ++n) s += (n ? ", \"" : "\"") + it.key() + "\"";
      return s + (j.size() > 3 ? ", ...}" : "}");
    }
    std::string s = j.dump();
    // Keeps the excerpt within 80 bytes: 77 of the text plus the three dots.
    if (s.size() > 80) s = s.substr(0, 77) + "...";
    return s;
  }

  // The key must be present, since at() throws the JSON library's own exception and not an
  // InkError; callers test with contains() first. The result refers into the document and is valid
  // only as long as that lives.
  static const std::string& StringField(const json& o, const char* key) {
    const json& v = o.at(key);
    if (!v.is_string()) throw InkError(std::string("'") + key + "' must be a string in " + Snippet(o));
    return v.get_ref<const std::string&>();
  }

  // Only a literal true counts. A missing key or another type, such as "c": 1, reads as false.
  static bool Flag(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() && it->get<bool>();
  }

  // Appends a container and then everything below it, parents before children, and returns its
  // index. A "#n" entry in the JSON overrides the `name` passed in. The depth limit bounds the
  // recursion through LoadNode and back, so deeply nested input ends in an error instead of
  // exhausting the stack.
  int LoadContainer(const json& arr, int parent, int indexInParent, std::string name, int depth) {
    if (depth > 200) throw InkError("containers nested too deeply");
    if (!arr.is_array() || arr.empty()) throw InkError("a container must be a non-empty array: " + Snippet(arr));
    const int id = static_cast<int>(p.containers.size());
    p.containers.emplace_back();
    {
      // References into p.containers are kept to short scopes here and below. Loading a child
      // appends to that vector, which may move it and leave an older reference dangling, so the
      // code goes back through `id` after each recursive step.
      Container& c = p.containers[id];
      c.parent = parent;
      c.indexInParent = indexInParent;
    }
    // The last array element is not content. It is null, or an object holding the name ("#n"), the
    // count flags ("#f") and, under its other keys, child containers that are reached by name
    // only.
    const json& term = arr.back();
    if (!term.is_null() && !term.is_object())
      throw InkError("a container must end with null or an object: " + Snippet(arr));
    if (term.is_object()) {
      if (auto it = term.find("#n"); it != term.end()) {
        if (!it->is_string()) throw InkError("a container name must be a string");
        name = it->get<std::string>();
      }
      if (auto it = term.find("#f"); it != term.end()) {
        if (!it->is_number_integer()) throw InkError("container flags must be an integer");
        // The mask keeps the three ContainerFlags bits: 13 becomes 5, which is kCountVisits with
        // kCountStartOnly.
        p.containers[id].flags = static_cast<uint8_t>(it->get<int64_t>() & 7);
      }
    }
    {
      Container& c = p.containers[id];
      c.name = name;
      if (parent >= 0) {
        // An unnamed container is identified by its position, so the third element of "knot" gets
        // the path "knot.2". The root's own path is empty, which is why its children get no
        // leading dot.
        const std::string comp = !name.empty() ? name : std::to_string(indexInParent);
        const std::string& pp = p.containers[parent].path;
        c.path = pp.empty() ? comp : pp + "." + comp;
      }
    }
    const size_t n = arr.size() - 1;
    std::vector<Node> content;
    content.reserve(n);
    // Each JSON element becomes exactly one node, so the numeric parts of a path index `content`
    // directly. Dropping or merging an element here would shift the targets behind it.
    for (size_t i = 0; i < n; ++i) content.push_back(LoadNode(arr[i], id, static_cast<int>(i), depth));
    p.containers[id].content = std::move(content);
    if (term.is_object()) {
      for (auto it = term.begin(); it != term.end(); ++it) {
        if (it.key() == "#n" || it.key() == "#f") continue;
        // Named-only children get index -1 and no node in `content`, so they are found only
        // through `named`. They load after the inline content, so one with the same name as an
        // inline child replaces it in the map.
        const int child = LoadContainer(it.value(), id, -1, it.key(), depth + 1);
        p.containers[id].named[it.key()] = child;
      }
    }
    return id;
  }

  // Turns one JSON element into a node. What `a` and `b` mean depends on the op: a plain value, or
  // an index into one of the program's tables.
  Node LoadNode(const json& j, int container, int index, int depth) {
    Node n;
    switch (j.type()) {
      case json::value_t::array: {
        n.op = Op::Container;
        n.a = LoadContainer(j, container, index, {}, depth + 1);
        const std::string& childName = p.containers[n.a].name;
        // An inline container with a name can be addressed both by its position and by that name.
        if (!childName.empty()) p.containers[container].named[childName] = n.a;
        return n;
      }
      case json::value_t::number_integer:
      case json::value_t::number_unsigned:
        n.op = Op::Int;
        n.a = static_cast<int32_t>(j.get<int64_t>());
        return n;
      // The parser keeps 1 and 1.0 apart, so a whole-numbered float remains a Float. Its value
      // goes into a side table because a node only has room for 32-bit integers.
      case json::value_t::number_float:
        n.op = Op::Float;
        n.a = static_cast<int32_t>(p.floats.size());
        p.floats.push_back(j.get<double>());
        return n;
      case json::value_t::boolean:
        n.op = Op::Bool;
        n.a = j.get<bool>() ? 1 : 0;
        return n;
      case json::value_t::string: return LoadString(j.get_ref<const std::string&>());
      case json::value_t::object: return LoadObject(j, container);
      default: throw InkError("unexpected content in a container: " + Snippet(j));
    }
  }

  // A leading '^' marks text and is stripped: "^end" is the word "end", whereas "end" is the
  // command. A lone "^" gives an empty text, and a newline is the one text written without the
  // mark.
  Node LoadString(const std::string& s) {
    Node n;
    if (!s.empty() && s[0] == '^') {
      n.op = Op::Text;
      n.a = Str(std::string_view(s).substr(1));
      return n;
    }
    if (s == "\n") {
      n.op = Op::Text;
      n.a = Str(s);
      return n;
    }
    static const std::unordered_map<std::string, Op> commands = {
        {"<>", Op::Glue},          {"void", Op::Void},       {"ev", Op::EvStart},         {"/ev", Op::EvEnd},
        {"out", Op::Out},          {"pop", Op::Pop},         {"~ret", Op::RetFunc},       {"->->", Op::RetTunnel},
        {"du", Op::Dup},           {"str", Op::StrStart},    {"/str", Op::StrEnd},        {"nop", Op::Nop},
        {"choiceCnt", Op::ChoiceCount}, {"turn", Op::Turns}, {"turns", Op::TurnsSince},   {"readc", Op::ReadCount},
        {"rnd", Op::Random},       {"srnd", Op::SeedRandom}, {"visit", Op::VisitIndex},   {"seq", Op::SeqShuffle},
        {"thread", Op::Thread},    {"done", Op::Done},       {"end", Op::End},            {"listInt", Op::ListFromInt},
        {"range", Op::ListRange},  {"lrnd", Op::ListRandom}, {"#", Op::TagStart},         {"/#", Op::TagEnd}};
    static const std::unordered_map<std::string, Native> natives = {
        {"+", Native::Add},        {"-", Native::Sub},        {"*", Native::Mul},          {"/", Native::Div},
        {"%", Native::Mod},        {"_", Native::Neg},        {"==", Native::Eq},          {">", Native::Gt},
        {"<", Native::Lt},         {">=", Native::Ge},        {"<=", Native::Le},          {"!=", Native::Ne},
        {"!", Native::Not},        {"&&", Native::And},       {"||", Native::Or},          {"MIN", Native::Min},
        {"MAX", Native::Max},      {"POW", Native::Pow},      {"FLOOR", Native::Floor},    {"CEILING", Native::Ceiling},
        {"INT", Native::ToInt},    {"FLOAT", Native::ToFloat}, {"?", Native::Has},         {"!?", Native::Hasnt},
        {"L^", Native::Intersect}, {"LIST_MIN", Native::ListMin}, {"LIST_MAX", Native::ListMax},
        {"LIST_ALL", Native::ListAll}, {"LIST_COUNT", Native::ListCount}, {"LIST_VALUE", Native::ListValue},
        {"LIST_INVERT", Native::ListInvert}};
    if (auto it = commands.find(s); it != commands.end()) {
      n.op = it->second;
      return n;
    }
    if (auto it = natives.find(s); it != natives.end()) {
      n.op = Op::Native;
      n.kind = static_cast<uint8_t>(it->second);
      return n;
    }
    // An unknown command fails the whole load, even if the story would never reach it. Unresolved
    // paths are treated more leniently.
    throw InkError("unsupported ink command \"" + s + "\"");
  }

  // The kind of an object is decided by which key it has, tested in a fixed order, so the first
  // match wins when several are present.
  Node LoadObject(const json& o, int container) {
    Node n;
    auto has = [&](const char* k) { return o.contains(k); };
    if (has("->") || has("f()") || has("->t->")) {
      const char* key = has("->") ? "->" : has("f()") ? "f()" : "->t->";
      n.op = Op::Divert;
      n.kind = has("->") ? kGoto : has("f()") ? kFunction : kTunnel;
      const std::string& target = StringField(o, key);
      if (Flag(o, "c")) n.flags |= kConditional;
      // Here `a` has two meanings. With kVariableTarget it is a symbol index, the variable whose
      // value gives the destination; otherwise it is an index into Program::targets.
      if (Flag(o, "var")) {
        n.flags |= kVariableTarget;
        n.a = p.Symbol(target);
      } else {
        n.a = AddTarget(target, container);
      }
      return n;
    }
    if (has("x()")) {
      n.op = Op::External;
      n.a = Str(StringField(o, "x()"));
      auto it = o.find("exArgs");
      // A missing or non-integer "exArgs" means no arguments. Counts outside 0 to 64 are refused.
      n.b = it != o.end() && it->is_number_integer() ? static_cast<int32_t>(it->get<int64_t>()) : 0;
      if (n.b < 0 || n.b > 64) throw InkError("bad argument count of an external function: " + Snippet(o));
      return n;
    }
    if (has("^->")) {
      n.op = Op::DivertTargetLit;
      auto* rep = new DivertRep();
      rep->path = StringField(o, "^->");
      rep->target = AddTarget(rep->path, container);
      n.a = static_cast<int32_t>(p.divertValues.size());
      // A new rep starts with one reference and Adopt takes that one over, so it must not be
      // raised here. The value holds a target index, so it needs no update when the target is
      // resolved later.
      p.divertValues.push_back(Access::Adopt(ValueType::DivertTarget, rep));
      return n;
    }
    if (has("^var")) {
      n.op = Op::VarPointerLit;
      n.a = p.Symbol(StringField(o, "^var"));
      auto it = o.find("ci");
      n.b = it != o.end() && it->is_number_integer() ? static_cast<int32_t>(it->get<int64_t>()) : -1;
      return n;
    }
    if (has("VAR?")) {
      n.op = Op::VarRef;
      n.a = p.Symbol(StringField(o, "VAR?"));
      return n;
    }
    if (has("CNT?")) {
      n.op = Op::ReadCountRef;
      n.a = AddTarget(StringField(o, "CNT?"), container);
      return n;
    }
    if (has("VAR=") || has("temp=")) {
      const bool global = has("VAR=");
      n.op = Op::VarAssign;
      n.a = p.Symbol(StringField(o, global ? "VAR=" : "temp="));
      if (global) n.flags |= kGlobal;
      if (Flag(o, "re")) n.flags |= kReassign;
      return n;
    }
    if (has("*")) {
      n.op = Op::ChoicePoint;
      n.a = AddTarget(StringField(o, "*"), container);
      auto it = o.find("flg");
      n.b = it != o.end() && it->is_number_integer() ? static_cast<int32_t>(it->get<int64_t>()) : 0;
      return n;
    }
    if (has("list")) {
      const json& items = o.at("list");
      if (!items.is_object()) throw InkError("a list value must be an object: " + Snippet(o));
      std::vector<ListItem> list;
      std::vector<int> origins;
      // Keys have the form "list.item", split at the first dot; a key without a dot is refused.
      // The item's number comes from the definition and the one written beside the key is not
      // read: with red defined as 1, {"colors.red": 5} still yields 1.
      for (auto it = items.begin(); it != items.end(); ++it) {
        const std::string& full = it.key();
        const auto dot = full.find('.');
        const int def = dot == std::string::npos ? -1 : p.listDefs->Find(std::string_view(full).substr(0, dot));
        if (def < 0) throw InkError("list item of an unknown list: \"" + full + "\"");
        const auto& items2 = p.listDefs->defs[def].items;
        int idx = -1;
        for (size_t k = 0; k < items2.size(); ++k)
          if (items2[k].first == std::string_view(full).substr(dot + 1)) idx = static_cast<int>(k);
        if (idx < 0) throw InkError("unknown list item \"" + full + "\"");
        list.push_back({def, idx, items2[idx].second});
      }
      if (auto it = o.find("origins"); it != o.end() && it->is_array()) {
        for (const json& name : *it) {
          if (!name.is_string()) throw InkError("list origins must be names");
          const int def = p.listDefs->Find(name.get_ref<const std::string&>());
          if (def < 0) throw InkError("unknown list \"" + name.get<std::string>() + "\"");
          origins.push_back(def);
        }
      }
      n.op = Op::ListLit;
      n.a = static_cast<int32_t>(p.lists.size());
      p.lists.push_back(MakeList(p.listDefs, std::move(list), std::move(origins)));
      return n;
    }
    if (has("#")) {
      n.op = Op::LegacyTag;
      n.a = Str(StringField(o, "#"));
      return n;
    }
    throw InkError("unsupported ink content " + Snippet(o));
  }

  // Must run before any container is loaded, because list literals look up their lists and items
  // while they are being read.
  void LoadListDefs(const json& defs) {
    if (!defs.is_object()) throw InkError("listDefs must be an object");
    for (auto it = defs.begin(); it != defs.end(); ++it) {
      if (!it.value().is_object()) throw InkError("list definition \"" + it.key() + "\" must be an object");
      ListDef def;
      def.name = it.key();
      for (auto item = it.value().begin(); item != it.value().end(); ++item) {
        if (!item.value().is_number_integer()) throw InkError("list item \"" + item.key() + "\" needs an integer value");
        def.items.emplace_back(item.key(), static_cast<int>(item.value().get<int64_t>()));
      }
      // Items with equal values keep the order in which the JSON object yields them, which is by
      // key: {"b": 1, "a": 1, "c": 0} becomes c, a, b.
      std::stable_sort(def.items.begin(), def.items.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
      p.listDefs->defs.push_back(std::move(def));
    }
    // ListItem::def and list origins are positions in this vector, so the sort has to be finished
    // before the first of them is handed out.
    std::sort(p.listDefs->defs.begin(), p.listDefs->defs.end(),
              [](const ListDef& a, const ListDef& b) { return a.name < b.name; });
  }
};

}  // namespace

// Returns the index of a name, adding it on first use. Indexes count up from 0 and never change,
// so nodes can store them.
int Program::Symbol(std::string_view name) {
  std::string key(name);
  auto it = symbolIndex.find(key);
  if (it != symbolIndex.end()) return it->second;
  const int id = static_cast<int>(symbols.size());
  symbols.push_back(key);
  symbolIndex.emplace(std::move(key), id);
  return id;
}

// Walks the path one component at a time, from the root or, for a relative path, from `from`. On
// failure the three positions in `out` are all -1; `out.path` is never touched.
bool Program::Resolve(std::string_view path, int from, Target& out) const {
  out.container = out.index = out.countContainer = -1;
  if (path.empty()) return false;
  std::vector<std::string_view> comps;
  const bool relative = path[0] == '.';
  size_t start = relative ? 1 : 0;
  // With <=, a trailing dot yields a final empty component, which then has to match a name like
  // any other, instead of being dropped silently.
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    if (dot == std::string_view::npos) dot = path.size();
    comps.push_back(path.substr(start, dot - start));
    start = dot + 1;
  }
  int cur = 0;
  size_t first = 0;
  // The first "^" stands for the container the path was written in, so it is consumed without
  // moving up. From container C, ".^.2" is element 2 of C, and ".^.^.2" is element 2 of C's
  // parent.
  if (relative) {
    if (from < 0 || comps.empty() || comps[0] != "^") return false;
    cur = from;
    first = 1;
  }
  // The whole component must be a non-negative number that fits an int. "3a" and "-1" are not
  // indexes and are looked up as names.
  auto isIndex = [](std::string_view c, int& idx) {
    if (c.empty()) return false;
    auto res = std::from_chars(c.data(), c.data() + c.size(), idx);
    return res.ec == std::errc() && res.ptr == c.data() + c.size() && idx >= 0;
  };
  int index = -1;
  for (size_t i = first; i < comps.size(); ++i) {
    const std::string_view c = comps[i];
    const Container& k = containers[cur];
    const bool last = i + 1 == comps.size();
    int idx = 0;
    if (c == "^") {
      if (k.parent < 0) return false;
      cur = k.parent;
    } else if (isIndex(c, idx)) {
      if (last) {
        // One past the end is allowed: with three elements, 3 leads to the end of the container
        // and 4 is refused. In the middle of a path, an index must point at an existing container.
        if (idx > static_cast<int>(k.content.size())) return false;
        index = idx;
        break;
      }
      if (idx >= static_cast<int>(k.content.size()) || k.content[idx].op != Op::Container) return false;
      cur = k.content[idx].a;
    } else {
      auto it = k.named.find(c);
      if (it == k.named.end()) return false;
      cur = it->second;
    }
  }
  // A path to a container leads to its start.
  out.container = cur;
  out.index = index < 0 ? 0 : index;
  // "knot" leads to element 0 of knot and counts knot itself. "knot.2" stays in knot at element 2
  // and counts the container found there; if that element is not a container, countContainer stays
  // -1.
  if (index < 0) {
    out.countContainer = cur;
  } else if (index < static_cast<int>(containers[cur].content.size()) &&
             containers[cur].content[index].op == Op::Container) {
    out.countContainer = containers[cur].content[index].a;
  }
  return true;
}

// Fills an empty program in an order that matters: list definitions, then containers, then the
// queued paths, then the list items that symbols name. `p` must be empty, since the root is taken
// to be container 0 here and in Resolve. When this throws, `p` may be left partly filled.
void LoadProgram(std::string_view text, Program& p) {
  // With exceptions switched off, malformed text gives a discarded document, which is reported as
  // an InkError on the next line.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) throw InkError("not JSON");
  if (!doc.is_object()) throw InkError("not a compiled ink story (no top-level object)");
  auto ver = doc.find("inkVersion");
  if (ver == doc.end() || !ver->is_number_integer()) throw InkError("not a compiled ink story (no inkVersion)");
  const int64_t v = ver->get<int64_t>();
  if (v < kMinVersion || v > kMaxVersion)
    throw InkError("unsupported inkVersion " + std::to_string(v) + " (plays " + std::to_string(kMinVersion) + " to " +
                   std::to_string(kMaxVersion) + ")");
  p.inkVersion = static_cast<int>(v);
  auto root = doc.find("root");
  if (root == doc.end() || !root->is_array()) throw InkError("not a compiled ink story (no root container)");
  Loader l{p, {}, {}};
  if (auto defs = doc.find("listDefs"); defs != doc.end() && !defs->is_null()) l.LoadListDefs(*defs);
  l.LoadContainer(*root, -1, -1, {}, 0);
  for (const Pending& pend : l.pending) {
    Target& t = p.targets[pend.target];
    Target resolved;
    // Only the positions are copied, so the target keeps its path text. On failure its container
    // stays -1 and ok() is false.
    if (p.Resolve(t.path, pend.from, resolved)) {
      t.container = resolved.container;
      t.index = resolved.index;
      t.countContainer = resolved.countContainer;
    }
  }
  if (auto it = p.containers[0].named.find("global decl"); it != p.containers[0].named.end()) p.globalDecl = it->second;
  p.symbolListItem.assign(p.symbols.size(), Value());
  // Finds the list item each symbol could name, so that nothing has to be searched for later.
  // "colors.red" is looked for only in colors. A bare "red" takes the first list in name order
  // that has it, so colors wins over wines. Symbols that match no item keep None.
  for (size_t s = 0; s < p.symbols.size(); ++s) {
    const std::string& name = p.symbols[s];
    const auto dot = name.find('.');
    for (size_t d = 0; d < p.listDefs->defs.size(); ++d) {
      const ListDef& def = p.listDefs->defs[d];
      if (dot != std::string::npos && def.name != std::string_view(name).substr(0, dot)) continue;
      const std::string_view item = dot == std::string::npos ? std::string_view(name) : std::string_view(name).substr(dot + 1);
      for (size_t k = 0; k < def.items.size(); ++k) {
        if (def.items[k].first != item) continue;
        p.symbolListItem[s] = MakeList(p.listDefs, {{static_cast<int>(d), static_cast<int>(k), def.items[k].second}}, {});
        break;
      }
      if (!p.symbolListItem[s].isNone()) break;
    }
  }
}

}  // namespace engine::ink::detail
