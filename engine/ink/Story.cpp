// The story's step loop. Invariants kept here:
// - A line ends at a newline only once the content after it proves it is not glued on: the state at
//   the newline is kept, evaluation runs on, and the kept state comes back the moment new text or a
//   tag arrives (so whatever ran in between runs again, for real, on the next Continue).
// - The output stream of a line holds pieces (text, glue, string and tag brackets); the text and tags
//   handed out are made from it only at the end of a Continue.
// - Every failure throws InkError inside and is caught at the public call that caused it.
#include "engine/ink/Story.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <limits>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/ink/StoryData.h"

namespace engine::ink {

using namespace detail;

namespace {

// Marks a container no turn has reached. It cannot be -1, because turnIndex itself is -1 until the
// first choice is taken and Visit stores that value.
constexpr int kNeverTurn = std::numeric_limits<int>::min();
// Both limits turn runaway recursion or endless thread starts into an InkError before memory runs
// out.
constexpr int kMaxFrames = 10000;
constexpr int kMaxThreads = 1000;

// A place in the program: container c and the item i inside it. An i of -1 with a valid c means
// the container itself, not yet entered; Step goes in from there. A negative c means there is
// nowhere to go on, which CanContinueRaw reads as the end.
struct Pointer {
  int c = -1;
  int i = -1;
  bool null() const { return c < 0; }
};

enum class FrameType : uint8_t { Tunnel, Function };

// One level of the call stack. While a call runs, the caller's ptr stays on the item that made the
// call, and NextContent moves past it after the return.
struct Frame {
  Pointer ptr;
  FrameType type = FrameType::Tunnel;
  // True between EvStart and EvEnd: literals then go to the evaluation stack, not to the output.
  bool inExpr = false;
  // Size of the output when the call began. PushOut uses it to drop newlines before a function's
  // first text and sets it to -1 once such text has come.
  int funcStart = -1;
  std::vector<std::pair<int, Value>> temps;
};

struct Thread {
  std::vector<Frame> frames;
  int index = 0;
  // Where the thread stood before its latest move; the visit count compares it with the new place.
  Pointer prev;
};

enum class OutKind : uint8_t { Text, Glue, BeginString, BeginTag, EndTag, Tag };

struct OutItem {
  OutKind kind;
  Value text;  // Text and Tag
  // Reads the string payload, so it must be asked only of Text and Tag items; the others carry no
  // string.
  uint8_t cls() const { return Access::str(text)->cls; }
  // OutputEndsInNewline, TrimNewlines and RemoveExistingGlue stop at these brackets, so what lies
  // before a tag or a string is left alone.
  bool isControl() const {
    return kind == OutKind::BeginString || kind == OutKind::BeginTag || kind == OutKind::EndTag;
  }
};

struct GenChoice {
  std::string text;
  std::vector<std::string> tags;
  int target = -1;
  bool invisible = false;
  bool published = false;  // text and tags handed to the public choice
  // The call stack to go on with; choices offered at one point share it.
  std::shared_ptr<const Thread> thread;
};

// What running content changes, kept together because the look-ahead past a newline copies this
// struct and brings it back. A new field that content writes belongs here; outside, its change
// would survive the return.
struct State {
  std::vector<Thread> threads;
  int threadCounter = 0;
  std::vector<Value> eval;
  std::vector<OutItem> output;
  int stringDepth = 0;
  std::vector<Value> globals;
  std::vector<int> visits;
  std::vector<int> turnIdx;
  // Counts choices and outside jumps taken; -1 before the first, so Turns adds 1.
  int turnIndex = -1;
  int seed = 0;
  int prevRandom = 0;
  std::vector<GenChoice> choices;
  // A jump asked for by the current item; NextContent carries it out and clears it.
  Pointer diverted;
  bool didSafeExit = false;
  uint64_t outVersion = 0;  // changes with every change to the output
};

// The minimal standard generator (Park and Miller), which the reference runtime's shuffles use.
struct Prng {
  int64_t s;
  explicit Prng(int64_t seed) {
    s = seed % 2147483647;
    // A state of 0 would stay 0 for ever, so seed 0 starts at 2147483646 instead.
    if (s <= 0) s += 2147483646;
  }
  int Next() {
    // The product stays below 2^46, so 64 bits hold it.
    s = (s * 16807) % 2147483647;
    return static_cast<int>(s);
  }
};

// Tells Perform whether to pop one operand or two; a unary operator missing here would also
// consume the value below its own.
bool IsUnary(Native n) {
  switch (n) {
    case Native::Neg: case Native::Not: case Native::Floor: case Native::Ceiling: case Native::ToInt:
    case Native::ToFloat: case Native::ListMin: case Native::ListMax: case Native::ListAll: case Native::ListCount:
    case Native::ListValue: case Native::ListInvert:
      return true;
    default:
      return false;
  }
}

const char* NativeName(Native n) {
  // Indexed by the enum's value, so the order must follow Native.
  static const char* names[] = {"+", "-", "*", "/", "%", "_", "==", ">", "<", ">=", "<=", "!=", "!", "&&", "||",
                                "MIN", "MAX", "POW", "FLOOR", "CEILING", "INT", "FLOAT", "?", "!?", "L^",
                                "LIST_MIN", "LIST_MAX", "LIST_ALL", "LIST_COUNT", "LIST_VALUE", "LIST_INVERT"};
  return names[static_cast<int>(n)];
}

const char* TypeName(ValueType t) {
  switch (t) {
    case ValueType::None: return "nothing";
    case ValueType::Void: return "void";
    case ValueType::Bool: return "bool";
    case ValueType::Int: return "int";
    case ValueType::Float: return "float";
    case ValueType::List: return "list";
    case ValueType::String: return "string";
    case ValueType::DivertTarget: return "divert target";
    case ValueType::VariablePointer: return "variable pointer";
    case ValueType::Tag: return "tag";
  }
  return "?";
}

// The higher rank of two operands picks how Binary works: Int with Float runs on doubles, a ranked
// type with String runs on text. -1 makes Binary refuse the type.
int Rank(ValueType t) {
  switch (t) {
    case ValueType::Bool: return 0;
    case ValueType::Int: return 1;
    case ValueType::Float: return 2;
    case ValueType::List: return 3;
    case ValueType::String: return 4;
    default: return -1;
  }
}

// Runs of spaces and tabs become one space; none at the start or end of a line.
void CleanWhitespace(std::string_view in, std::string& out) {
  out.clear();
  int wsStart = -1;
  size_t lineStart = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    const bool inl = c == ' ' || c == '\t';
    if (inl && wsStart == -1) wsStart = static_cast<int>(i);
    if (!inl) {
      // The space for a run is written only when something other than a newline follows it, which
      // drops runs at a line's end; one that begins at the line's start is dropped too. "  a \t b
      // \n c" becomes "a b\nc".
      if (c != '\n' && wsStart > 0 && static_cast<size_t>(wsStart) != lineStart) out += ' ';
      wsStart = -1;
    }
    if (c == '\n') lineStart = i + 1;
    if (!inl) out += c;
  }
}

// Keeps the low 32 bits, so int arithmetic wraps: 2147483647 + 1 gives -2147483648.
int WrapInt(int64_t v) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace

// The running story. ContinueInternal steps through prog, changing st, and Publish turns st into
// text, tags and choices for the caller. prog is filled by the constructor and then only read.
struct Story::Impl {
  Program prog;
  bool loaded = false;
  bool hasError = false;
  std::vector<std::string> errors;
  State st;
  // Means something only while hasSnap is true. snapText and snapTags hold the line as it read
  // then, for NewlineChange to compare with.
  State snap;
  bool hasSnap = false;
  std::string snapText;
  int snapTags = 0;
  std::string text;
  std::vector<std::string> tags;
  std::vector<Choice> choices;
  std::unordered_map<std::string, ExternalFunction> externals;
  int maxSteps = 1000000;
  uint64_t checkedVersion = 0;  // output version NewlineChange last looked at
  // One shared newline, so that PushText need not allocate one for each split.
  Value newline = Value::String("\n");
  // Scratch buffers, kept to spare allocations.
  std::string raw, scratch, stepText, strBuf;
  std::vector<int> unpicked;
  std::vector<int> prevContainers;

  // ---- errors ----
  [[noreturn]] void Throw(const std::string& msg) { throw InkError(msg); }
  // Stops the story: hasError makes CanContinueRaw false until FreshState clears it.
  void Fail(const std::string& msg) {
    hasError = true;
    errors.push_back(msg);
    st.choices.clear();
    Debug::LogError("ink: " + msg);
  }
  // For a wrong call from outside: it logs but leaves hasError alone, so the story can go on.
  void Refuse(const std::string& msg) { Debug::LogError("ink: " + msg); }

  // ---- state basics ----
  Thread& Cur() { return st.threads.back(); }
  Frame& CurFrame() { return st.threads.back().frames.back(); }
  // Answers null when there is no thread or frame, so it can be asked in any state, unlike
  // CurFrame, which needs both.
  Pointer CurPointer() const {
    if (st.threads.empty() || st.threads.back().frames.empty()) return {};
    return st.threads.back().frames.back().ptr;
  }
  void SetCurPointer(Pointer p) { CurFrame().ptr = p; }
  bool CanContinueRaw() const { return !CurPointer().null() && !hasError; }

  // Container 0 is the root. The base frame is a Tunnel that is never popped, since both places
  // that return from a call need more than one frame.
  static Thread FreshThread() {
    Thread t;
    Frame f;
    f.ptr = {0, 0};
    t.frames.push_back(std::move(f));
    return t;
  }

  // Back to the start, keeping the buffers' storage.
  void FreshState() {
    st.threads.clear();
    st.threadCounter = 0;
    st.eval.clear();
    ++st.outVersion;
    st.output.clear();
    st.stringDepth = 0;
    st.turnIndex = -1;
    st.prevRandom = 0;
    st.choices.clear();
    st.diverted = {};
    st.didSafeExit = false;
    st.threads.push_back(FreshThread());
    // None in a global's slot means not declared yet; GetRaw, Assign and VariablesState all test
    // for it. The seed is not touched here and outlives a restart.
    st.globals.assign(prog.symbols.size(), Value());
    st.visits.assign(prog.containers.size(), 0);
    st.turnIdx.assign(prog.containers.size(), kNeverTurn);
    hasSnap = false;
    hasError = false;
    errors.clear();
    text.clear();
    tags.clear();
    choices.clear();
  }

  Value Pop() {
    if (st.eval.empty()) Throw("evaluation stack underflow");
    Value v = std::move(st.eval.back());
    st.eval.pop_back();
    return v;
  }
  void Push(Value v) { st.eval.push_back(std::move(v)); }

  // Gives null for a whole container (i below 0) and for a place past the last item, so callers
  // must test before use.
  const Node* Resolve(Pointer p) const {
    if (p.null() || p.i < 0) return nullptr;
    const Container& c = prog.containers[p.c];
    return p.i < static_cast<int>(c.content.size()) ? &c.content[p.i] : nullptr;
  }

  // ---- visits ----
  void Visit(int c, bool atStart) {
    const uint8_t f = prog.containers[c].flags;
    // Such a container counts only when entered at its first item, not by a jump into its middle.
    if ((f & kCountStartOnly) && !atStart) return;
    if (f & kCountVisits) ++st.visits[c];
    if (f & kCountTurns) st.turnIdx[c] = st.turnIndex;
  }
  int VisitCount(int c) {
    // Throws instead of answering 0, because an uncounted container would otherwise look
    // unvisited.
    if (!(prog.containers[c].flags & kCountVisits))
      Throw("read count of '" + prog.containers[c].path + "' is unknown: the story does not count its visits");
    return st.visits[c];
  }
  int TurnsSince(int c) {
    if (!(prog.containers[c].flags & kCountTurns))
      Throw("TURNS_SINCE of '" + prog.containers[c].path + "' is unknown: the story does not count its turns");
    // -1 for never; a container last reached on turn 2 gives 3 on turn 5.
    return st.turnIdx[c] == kNeverTurn ? -1 : st.turnIndex - st.turnIdx[c];
  }

  // Containers entered by a jump: those around the new position that were not around the old one
  // (and those counted only at their start, when the jump lands on their start).
  void VisitChangedContainersDueToDivert() {
    const Pointer p = CurPointer();
    if (p.null() || p.i < 0) return;
    const Pointer prev = Cur().prev;
    prevContainers.clear();
    if (!prev.null()) {
      int c = prev.c;
      // When the old place was itself a container item, that inner container counts as already
      // entered too, so the walk starts inside it.
      if (const Node* n = Resolve(prev); n && n->op == Op::Container) c = n->a;
      for (; c >= 0; c = prog.containers[c].parent) prevContainers.push_back(c);
    }
    const Container& here = prog.containers[p.c];
    if (p.i >= static_cast<int>(here.content.size())) return;
    // Walking outward, a container is entered at its start only if each level inside it was as
    // well. Landing on item 0 of a container that is its parent's third item counts the inner one
    // as entered at its start, the parent not.
    bool atStart = p.i == 0;
    bool allAtStart = true;
    int c = p.c;
    while (c >= 0) {
      const Container& k = prog.containers[c];
      const bool wasIn = std::find(prevContainers.begin(), prevContainers.end(), c) != prevContainers.end();
      // From here outward the old place was inside as well, so nothing more was entered.
      // Start-only containers do not stop the walk, since jumping back to their start counts
      // again.
      if (wasIn && !(k.flags & kCountStartOnly)) break;
      const bool enteringAtStart = atStart && allAtStart;
      if (!enteringAtStart) allAtStart = false;
      Visit(c, enteringAtStart);
      atStart = k.indexInParent == 0;
      c = k.parent;
    }
  }

  // ---- output stream ----
  bool OutputEndsInNewline() const {
    for (auto it = st.output.rbegin(); it != st.output.rend(); ++it) {
      if (it->isControl()) return false;
      if (it->kind == OutKind::Text) {
        if (it->cls() == kNewline) return true;
        if (it->cls() != kInlineWhitespace) return false;
      }
    }
    return false;
  }
  // Inline space counts as content as well; PushOut asks this to keep a line from starting with a
  // newline.
  bool OutputContainsContent() const {
    for (const OutItem& o : st.output)
      if (o.kind == OutKind::Text) return true;
    return false;
  }

  // Finds the earliest newline in the trailing run of space and removes text from there on, while
  // glue and Tag items stay. The pieces "a", " ", "\n", " " shrink to "a", " ".
  void TrimNewlines() {
    int removeFrom = -1;
    for (int i = static_cast<int>(st.output.size()) - 1; i >= 0; --i) {
      const OutItem& o = st.output[i];
      if (o.isControl() || (o.kind == OutKind::Text && o.cls() != kNewline && o.cls() != kInlineWhitespace)) break;
      if (o.kind == OutKind::Text && o.cls() == kNewline) removeFrom = i;
    }
    if (removeFrom < 0) return;
    auto first = st.output.begin() + removeFrom;
    ++st.outVersion;
    st.output.erase(std::remove_if(first, st.output.end(), [](const OutItem& o) { return o.kind == OutKind::Text; }),
                    st.output.end());
  }

  void RemoveExistingGlue() {
    for (int i = static_cast<int>(st.output.size()) - 1; i >= 0; --i) {
      if (st.output[i].kind == OutKind::Glue) {
        // Going backwards, an erase shifts only items already looked at.
        st.output.erase(st.output.begin() + i);
        ++st.outVersion;
      } else if (st.output[i].isControl()) {
        break;
      }
    }
  }

  // The gate to the output: it decides whether a piece may enter and what it undoes. Glue takes
  // back the newlines before it; a newline is refused after glue, at the start of a function's
  // text, after another newline and on an empty line.
  void PushOut(OutKind kind, const Value& v) {
    bool include = true;
    if (kind == OutKind::Glue) {
      TrimNewlines();
    } else if (kind == OutKind::Text) {
      const uint8_t cls = Access::str(v)->cls;
      std::vector<Frame>& frames = Cur().frames;
      // Stays at 0 or more only while the function on top has written no real text.
      int funcTrim = frames.back().type == FrameType::Function ? frames.back().funcStart : -1;
      int glueTrim = -1;
      for (int i = static_cast<int>(st.output.size()) - 1; i >= 0; --i) {
        const OutItem& o = st.output[i];
        if (o.kind == OutKind::Glue) {
          glueTrim = i;
          break;
        }
        if (o.kind == OutKind::BeginString) {
          // The string began inside this call, so its text is not the function's own first output
          // and the function rule does not apply to it.
          if (i >= funcTrim) funcTrim = -1;
          break;
        }
      }
      // Below, only whether trim is -1 matters: either rule is enough to refuse a newline.
      const int trim = glueTrim != -1 && funcTrim != -1 ? std::min(glueTrim, funcTrim) : glueTrim != -1 ? glueTrim : funcTrim;
      if (trim != -1) {
        if (cls == kNewline) {
          include = false;
        } else if (cls != kInlineWhitespace) {
          // Real text has now joined the line, so the glue has done its work; left in place it
          // would swallow the newline that ends this line.
          if (glueTrim > -1) RemoveExistingGlue();
          if (funcTrim > -1) {
            // The first text of an inner function is also the first text of the functions that
            // called it, so their trimming ends too.
            for (auto it = frames.rbegin(); it != frames.rend() && it->type == FrameType::Function; ++it)
              it->funcStart = -1;
          }
        }
      } else if (cls == kNewline) {
        if (OutputEndsInNewline() || !OutputContainsContent()) include = false;
      }
    }
    if (include) {
      st.output.push_back(OutItem{kind, v});
      ++st.outVersion;
    }
  }

  // Text with newlines at its ends goes out as separate pieces, so that glue and line ends see them.
  void PushText(const Value& v) {
    const StrRep* s = Access::str(v);
    // ClassifyText found nothing to split, so the value goes out as it is, without a new string.
    if (s->cls != kNeedsSplit) {
      PushOut(OutKind::Text, v);
      return;
    }
    const std::string_view t = s->view();
    const int n = static_cast<int>(t.size());
    int headFirst = -1, headLast = -1, tailFirst = -1, tailLast = -1;
    // headFirst and headLast enclose the newlines before the first visible character; the second
    // loop finds the same at the end with tailFirst and tailLast.
    for (int i = 0; i < n; ++i) {
      if (t[i] == '\n') {
        if (headFirst == -1) headFirst = i;
        headLast = i;
      } else if (t[i] != ' ' && t[i] != '\t') {
        break;
      }
    }
    for (int i = n - 1; i >= 0; --i) {
      if (t[i] == '\n') {
        if (tailLast == -1) tailLast = i;
        tailFirst = i;
      } else if (t[i] != ' ' && t[i] != '\t') {
        break;
      }
    }
    // The newlines lie between words, where they get no piece of their own.
    if (headFirst == -1 && tailLast == -1) {
      PushOut(OutKind::Text, v);
      return;
    }
    int innerStart = 0, innerEnd = n;
    if (headFirst != -1) {
      // " \n\n a \n" goes out as " ", "\n", " a ", "\n": a run of newlines shrinks to one.
      if (headFirst > 0) PushOut(OutKind::Text, Value::String(t.substr(0, headFirst)));
      PushOut(OutKind::Text, newline);
      innerStart = headLast + 1;
    }
    if (tailLast != -1) innerEnd = tailFirst;
    if (innerEnd > innerStart) PushOut(OutKind::Text, Value::String(t.substr(innerStart, innerEnd - innerStart)));
    // In text of nothing but space both loops find the same newlines; this test keeps them from
    // going out twice.
    if (tailLast != -1 && tailFirst > headLast) {
      PushOut(OutKind::Text, newline);
      if (tailLast < n - 1) PushOut(OutKind::Text, Value::String(t.substr(tailLast + 1)));
    }
  }

  void BuildText(std::string& out) {
    raw.clear();
    bool inTag = false;
    for (const OutItem& o : st.output) {
      if (o.kind == OutKind::Text && !inTag) raw += Access::str(o.text)->view();
      else if (o.kind == OutKind::BeginTag) inTag = true;
      else if (o.kind == OutKind::EndTag) inTag = false;
    }
    // Cleaned only after joining, so that the pieces "a " and " b" meet as "a b" and not with two
    // spaces.
    CleanWhitespace(raw, out);
  }

  // The tags of the output; counts them only when out is null.
  int BuildTags(std::vector<std::string>* out) {
    int count = 0;
    bool inTag = false;
    raw.clear();
    auto flush = [&] {
      // An empty tag is neither counted nor returned.
      if (raw.empty()) return;
      ++count;
      if (out) {
        CleanWhitespace(raw, scratch);
        out->push_back(scratch);
      }
      raw.clear();
    };
    for (const OutItem& o : st.output) {
      if (o.kind == OutKind::BeginTag) {
        // A tag that starts before the last one closed ends that one.
        if (inTag) flush();
        inTag = true;
      } else if (o.kind == OutKind::EndTag) {
        flush();
        inTag = false;
      } else if (inTag) {
        if (o.kind == OutKind::Text) raw += Access::str(o.text)->view();
      } else if (o.kind == OutKind::Tag && Access::str(o.text)->size > 0) {
        ++count;
        if (out) out->emplace_back(Access::str(o.text)->view());
      }
    }
    // Counts a tag still open at the end, so the look-ahead notices it as soon as its text
    // arrives.
    flush();
    return count;
  }

  // ---- call stack ----
  void PushFrame(FrameType type) {
    std::vector<Frame>& frames = Cur().frames;
    if (static_cast<int>(frames.size()) >= kMaxFrames) Throw("call stack too deep (runaway recursion?)");
    Frame f;
    // The new frame begins at the caller's place; NextContent then sends it to st.diverted, while
    // the frame below stays on the call.
    f.ptr = frames.back().ptr;
    f.type = type;
    f.funcStart = static_cast<int>(st.output.size());
    frames.push_back(std::move(f));
  }

  // Takes away space and newlines a function wrote after its last real text, so a call in the
  // middle of a line does not break the line.
  void TrimFunctionEnd() {
    int start = CurFrame().funcStart;
    if (start < 0) start = 0;
    for (int i = static_cast<int>(st.output.size()) - 1; i >= start; --i) {
      const OutItem& o = st.output[i];
      if (o.kind != OutKind::Text) continue;
      if (o.cls() != kNewline && o.cls() != kInlineWhitespace) break;
      st.output.erase(st.output.begin() + i);
      ++st.outVersion;
    }
  }

  void PopFrame() {
    // Before the pop, because the trimming needs this frame's funcStart.
    if (CurFrame().type == FrameType::Function) TrimFunctionEnd();
    Cur().frames.pop_back();
  }

  Thread ForkThread() {
    // Copies the whole stack with its temporaries, so later assignments in the fork do not reach
    // the thread it came from.
    Thread t = Cur();
    t.index = ++st.threadCounter;
    return t;
  }

  void PushThread() {
    if (static_cast<int>(st.threads.size()) >= kMaxThreads) Throw("too many threads open at once");
    st.threads.push_back(ForkThread());
  }

  // Ends the story from any depth: open calls, threads and offered choices all go. didSafeExit
  // tells ContinueInternal that this end was meant.
  void ForceEnd() {
    st.threads.clear();
    st.threads.push_back(FreshThread());
    st.choices.clear();
    SetCurPointer({});
    Cur().prev = {};
    st.didSafeExit = true;
  }

  // ---- variables ----
  const std::string& SymName(int sym) const { return prog.symbols[sym]; }

  // The result points into f.temps and is stale once a temporary is added.
  const Value* FindTemp(Frame& f, int sym) {
    for (auto& [s, v] : f.temps)
      if (s == sym) return &v;
    return nullptr;
  }

  // ctx counts frames from 1 at the bottom; -1 is the top frame. 0 stands for globals and has to
  // be handled before the call. A depth, unlike an address, still fits when a thread is copied.
  Frame& FrameAt(int ctx) {
    std::vector<Frame>& frames = Cur().frames;
    if (ctx == -1) return frames.back();
    if (ctx < 1 || ctx > static_cast<int>(frames.size())) Throw("variable pointer into a call that has returned");
    return frames[ctx - 1];
  }

  // With ctx 0 or -1 a global wins over a list item of that name, and with -1 both win over a
  // temporary of the top frame. A positive ctx reads that frame alone. None means not found.
  Value GetRaw(int sym, int ctx) {
    if (ctx == 0 || ctx == -1) {
      if (!st.globals[sym].isNone()) return st.globals[sym];
      if (!prog.symbolListItem[sym].isNone()) return prog.symbolListItem[sym];
      if (ctx == 0) return {};
    }
    if (const Value* v = FindTemp(FrameAt(ctx), sym)) return *v;
    return {};
  }

  Value GetVariable(int sym, int ctx) {
    Value v = GetRaw(sym, ctx);
    for (int hops = 0; v.type() == ValueType::VariablePointer; ++hops) {
      // Pointers that refer to each other would never end; more than 100 links are taken as such a
      // loop.
      if (hops > 100) Throw("variable pointers of '" + SymName(sym) + "' go round in a loop");
      v = GetRaw(Access::sym(v), Access::ctx(v));
    }
    return v;
  }

  // The frame count is the top frame's own ctx: at depth 3 a local gives 3, anything else gives 0
  // for global.
  int ContextFor(int sym) {
    Frame& f = CurFrame();
    return FindTemp(f, sym) ? static_cast<int>(Cur().frames.size()) : 0;
  }

  Value ResolvePointer(const Value& ptr) {
    int ctx = Access::ctx(ptr);
    if (ctx == -1) ctx = ContextFor(Access::sym(ptr));
    Value pointed = GetRaw(Access::sym(ptr), ctx);
    // A pointer to a by-reference parameter is replaced by what that parameter points to, so
    // passing a reference on through several calls adds no links.
    if (pointed.type() == ValueType::VariablePointer) return pointed;
    return Access::Pointer(Access::sym(ptr), ctx);
  }

  // A list with neither items nor origins inherits the origins of the list it replaces, so
  // LIST_ALL and LIST_INVERT still have something to work from on that variable.
  static void RetainListOrigins(const Value& old, Value& now) {
    if (old.type() != ValueType::List || now.type() != ValueType::List) return;
    const ListRep* n = Access::list(now);
    if (!n->items.empty() || !n->origins.empty()) return;
    now = MakeList(n->defs, {}, ListOrigins(*Access::list(old)));
  }

  void Assign(int sym, bool global, bool newDecl, Value v) {
    int ctx = -1;
    // A declaration says itself where it belongs; a later assignment goes to the global if one of
    // that name exists, otherwise to a temporary.
    bool setGlobal = newDecl ? global : !st.globals[sym].isNone();
    if (newDecl) {
      // An open context of -1 would mean another frame once the call goes deeper, so it is fixed
      // to a depth now.
      if (v.type() == ValueType::VariablePointer) v = ResolvePointer(v);
    } else {
      // Assigning to a by-reference variable writes to what it points at, so sym and ctx move
      // along until they name a plain variable.
      for (int hops = 0;; ++hops) {
        Value existing = GetRaw(sym, ctx);
        if (existing.type() != ValueType::VariablePointer) break;
        if (hops > 100) Throw("variable pointers of '" + SymName(sym) + "' go round in a loop");
        sym = Access::sym(existing);
        ctx = Access::ctx(existing);
        setGlobal = ctx == 0;
      }
    }
    if (setGlobal) {
      RetainListOrigins(st.globals[sym], v);
      st.globals[sym] = std::move(v);
      return;
    }
    Frame& f = FrameAt(ctx);
    for (auto& [s, old] : f.temps) {
      if (s != sym) continue;
      RetainListOrigins(old, v);
      old = std::move(v);
      return;
    }
    // Only a declaration may create a temporary.
    if (!newDecl) Throw("could not find the temporary variable '" + SymName(sym) + "' to set");
    f.temps.emplace_back(sym, std::move(v));
  }

  // ---- lists ----
  const ListRep& ListArg(const Value& v, const char* op) {
    if (v.type() != ValueType::List) Throw(std::string(op) + " needs a list, not a " + TypeName(v.type()));
    return *Access::list(v);
  }
  Value NewList(std::vector<ListItem> items, std::vector<int> origins) {
    return MakeList(prog.listDefs, std::move(items), std::move(origins));
  }
  ListItem ItemOf(int def, int idx) const { return {def, idx, prog.listDefs->defs[def].items[idx].second}; }
  // The first item in definition order with the value, or -1.
  int FindItemWithValue(int def, int value) const {
    const auto& items = prog.listDefs->defs[def].items;
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k].second == value) return static_cast<int>(k);
    return -1;
  }
  static bool Contains(const ListRep& l, const ListItem& it) {
    return std::find(l.items.begin(), l.items.end(), it) != l.items.end();
  }
  // Every item of each origin, held or not; a list without origins gives an empty one.
  Value AllOf(const ListRep& l) {
    std::vector<ListItem> items;
    for (int d : ListOrigins(l))
      for (size_t k = 0; k < prog.listDefs->defs[d].items.size(); ++k) items.push_back(ItemOf(d, static_cast<int>(k)));
    return NewList(std::move(items), ListOrigins(l));
  }

  // An int in an expression with a list stands for the item of that value in the list's origin.
  Value IntToList(const Value& i, const ListRep& like) {
    std::vector<int> origins = ListOrigins(like);
    // The highest item's origin comes first; an empty list offers its first origin. With an item
    // of Doors on top of the list, 2 means the item of Doors whose value is 2.
    int def = !like.items.empty() ? like.items.back().def : origins.empty() ? -1 : origins.front();
    if (def < 0) Throw("cannot use the number " + i.ToString() + " as an item of a list with no origin");
    const int idx = FindItemWithValue(def, i.asInt());
    if (idx < 0) Throw("no item with the value " + i.ToString() + " in the list " + prog.listDefs->defs[def].name);
    return NewList({ItemOf(def, idx)}, {def});
  }

  Value ListBinary(Native op, const ListRep& a, const ListRep& b) {
    switch (op) {
      case Native::Add: {
        // Repeats need no care here, as MakeList drops them.
        std::vector<ListItem> items = a.items;
        items.insert(items.end(), b.items.begin(), b.items.end());
        std::vector<int> origins = ListOrigins(a);
        for (int o : ListOrigins(b)) origins.push_back(o);
        return NewList(std::move(items), std::move(origins));
      }
      case Native::Sub: {
        std::vector<ListItem> items;
        for (const ListItem& it : a.items)
          if (!Contains(b, it)) items.push_back(it);
        return NewList(std::move(items), ListOrigins(a));
      }
      case Native::Intersect: {
        std::vector<ListItem> items;
        for (const ListItem& it : a.items)
          if (Contains(b, it)) items.push_back(it);
        return NewList(std::move(items), ListOrigins(a));
      }
      case Native::Has:
      case Native::Hasnt: {
        // True when a holds every item of b, but false if either is empty; the negated form is
        // then true.
        bool has = !a.items.empty() && !b.items.empty();
        for (const ListItem& it : b.items) has = has && Contains(a, it);
        return Value::Bool(op == Native::Has ? has : !has);
      }
      case Native::Eq: return Value::Bool(a.items == b.items);
      case Native::Ne: return Value::Bool(a.items != b.items);
      case Native::Gt:
        // For all four orderings two empty lists give false. Greater means wholly above: {3, 4} >
        // {1, 2} holds since 3 > 2, but {2, 4} > {1, 3} does not, since 2 is not above 3.
        if (a.items.empty()) return Value::Bool(false);
        if (b.items.empty()) return Value::Bool(true);
        return Value::Bool(a.items.front().value > b.items.back().value);
      case Native::Ge:
        if (a.items.empty()) return Value::Bool(false);
        if (b.items.empty()) return Value::Bool(true);
        // Here the ranges may overlap, as long as neither end of a lies below the matching end of
        // b.
        return Value::Bool(a.items.front().value >= b.items.front().value && a.items.back().value >= b.items.back().value);
      case Native::Lt:
        if (b.items.empty()) return Value::Bool(false);
        if (a.items.empty()) return Value::Bool(true);
        return Value::Bool(a.items.back().value < b.items.front().value);
      case Native::Le:
        if (b.items.empty()) return Value::Bool(false);
        if (a.items.empty()) return Value::Bool(true);
        return Value::Bool(a.items.back().value <= b.items.back().value && a.items.front().value <= b.items.front().value);
      case Native::And: return Value::Bool(!a.items.empty() && !b.items.empty());
      case Native::Or: return Value::Bool(!a.items.empty() || !b.items.empty());
      default: Throw(std::string("the operator ") + NativeName(op) + " does not apply to lists");
    }
  }

  // Moves each item to the one with the shifted value in its own origin; items without such a
  // partner vanish. {1, 3} plus 1, in an origin with the values 1 to 3, gives {2}.
  Value ListShift(const ListRep& l, int by) {
    std::vector<ListItem> items;
    for (const ListItem& it : l.items) {
      const int idx = FindItemWithValue(it.def, it.value + by);
      if (idx >= 0) items.push_back(ItemOf(it.def, idx));
    }
    return NewList(std::move(items), ListOrigins(l));
  }

  // ---- operators ----
  Value Binary(Native op, const Value& a, const Value& b) {
    const ValueType ta = a.type(), tb = b.type();
    if (ta == ValueType::Void || tb == ValueType::Void)
      Throw("a void value in an expression (did a function called here return nothing?)");
    if (ta == ValueType::List && tb == ValueType::Int && (op == Native::Add || op == Native::Sub))
      return ListShift(*Access::list(a), op == Native::Add ? b.asInt() : -b.asInt());
    if (ta == ValueType::DivertTarget || tb == ValueType::DivertTarget) {
      if (ta == tb && (op == Native::Eq || op == Native::Ne)) {
        const Target& x = prog.targets[Access::divert(a)->target];
        const Target& y = prog.targets[Access::divert(b)->target];
        // Two paths may name one place, so resolved targets compare by place; an unresolved one
        // has only its path.
        const bool same = x.ok() ? x.container == y.container && x.index == y.index : x.path == y.path;
        // For Ne the second half is false, so the result is the opposite of same.
        return Value::Bool(same == (op == Native::Eq));
      }
      Throw(std::string("the operator ") + NativeName(op) + " does not apply to divert targets");
    }
    const int ra = Rank(ta), rb = Rank(tb);
    if (ra < 0 || rb < 0)
      Throw(std::string("the operator ") + NativeName(op) + " does not apply to a " + TypeName(ra < 0 ? ta : tb));
    const int r = std::max(ra, rb);
    if (r == 4) {
      // Both sides become their printed text: "a" + 3 gives "a3", and 3 == "3" holds.
      const std::string x = a.ToString(), y = b.ToString();
      switch (op) {
        case Native::Add: return Value::String(x + y);
        case Native::Eq: return Value::Bool(x == y);
        case Native::Ne: return Value::Bool(x != y);
        case Native::Has: return Value::Bool(x.find(y) != std::string::npos);
        case Native::Hasnt: return Value::Bool(x.find(y) == std::string::npos);
        default: Throw(std::string("the operator ") + NativeName(op) + " does not apply to strings");
      }
    }
    if (r == 3) {
      // At least one side is a list when r is 3, so the other can borrow its origin.
      const Value la = ta == ValueType::List ? a : IntToList(a, *Access::list(b));
      const Value lb = tb == ValueType::List ? b : IntToList(b, *Access::list(a));
      return ListBinary(op, *Access::list(la), *Access::list(lb));
    }
    // Only these four keep two bools as bools; the rest go on as integers, so true + true is 2.
    if (r == 0) {
      switch (op) {
        case Native::Eq: return Value::Bool(a.asBool() == b.asBool());
        case Native::Ne: return Value::Bool(a.asBool() != b.asBool());
        case Native::And: return Value::Bool(a.asBool() && b.asBool());
        case Native::Or: return Value::Bool(a.asBool() || b.asBool());
        default: break;
      }
    }
    if (r <= 1) {
      // In 64 bits neither the sum nor the product of two ints overflows; WrapInt cuts the result
      // afterwards.
      const int64_t x = a.asInt(), y = b.asInt();
      switch (op) {
        case Native::Add: return Value::Int(WrapInt(x + y));
        case Native::Sub: return Value::Int(WrapInt(x - y));
        case Native::Mul: return Value::Int(WrapInt(x * y));
        case Native::Div: {
          if (y == 0) Throw("division by zero");
          int64_t q = x / y;
          // C++ rounds toward zero; this steps down to the floor when a remainder is left and the
          // signs differ: -7 / 2 goes from -3 to -4.
          if ((x % y != 0) && ((x < 0) != (y < 0))) --q;
          return Value::Int(WrapInt(q));
        }
        case Native::Mod:
          if (y == 0) Throw("modulo by zero");
          return Value::Int(WrapInt(x % y));
        case Native::Eq: return Value::Bool(x == y);
        case Native::Ne: return Value::Bool(x != y);
        case Native::Gt: return Value::Bool(x > y);
        case Native::Lt: return Value::Bool(x < y);
        case Native::Ge: return Value::Bool(x >= y);
        case Native::Le: return Value::Bool(x <= y);
        case Native::And: return Value::Bool(x != 0 && y != 0);
        case Native::Or: return Value::Bool(x != 0 || y != 0);
        case Native::Min: return Value::Int(static_cast<int>(std::min(x, y)));
        case Native::Max: return Value::Int(static_cast<int>(std::max(x, y)));
        // A float even for two ints; 2 to the power of 3 still prints as "8".
        case Native::Pow: return Value::Float(std::pow(static_cast<double>(x), static_cast<double>(y)));
        default: Throw(std::string("the operator ") + NativeName(op) + " does not apply to numbers");
      }
    }
    const double x = a.asFloat(), y = b.asFloat();
    switch (op) {
      case Native::Add: return Value::Float(x + y);
      case Native::Sub: return Value::Float(x - y);
      case Native::Mul: return Value::Float(x * y);
      case Native::Div: return Value::Float(x / y);
      case Native::Mod: return Value::Float(std::fmod(x, y));
      case Native::Eq: return Value::Bool(x == y);
      case Native::Ne: return Value::Bool(x != y);
      case Native::Gt: return Value::Bool(x > y);
      case Native::Lt: return Value::Bool(x < y);
      case Native::Ge: return Value::Bool(x >= y);
      case Native::Le: return Value::Bool(x <= y);
      case Native::And: return Value::Bool(x != 0 && y != 0);
      case Native::Or: return Value::Bool(x != 0 || y != 0);
      case Native::Min: return Value::Float(std::min(x, y));
      case Native::Max: return Value::Float(std::max(x, y));
      case Native::Pow: return Value::Float(std::pow(x, y));
      default: Throw(std::string("the operator ") + NativeName(op) + " does not apply to numbers");
    }
  }

  Value Unary(Native op, const Value& a) {
    const ValueType t = a.type();
    if (t == ValueType::Void) Throw("a void value in an expression (did a function called here return nothing?)");
    if (t == ValueType::List) {
      const ListRep& l = *Access::list(a);
      switch (op) {
        // An int, not a bool, so it prints as 1 or 0.
        case Native::Not: return Value::Int(l.items.empty() ? 1 : 0);
        case Native::ListMin:
          // An empty list comes back unchanged and thereby keeps its origins.
          return l.items.empty() ? a : NewList({l.items.front()}, ListOrigins(l));
        case Native::ListMax:
          return l.items.empty() ? a : NewList({l.items.back()}, ListOrigins(l));
        case Native::ListAll: return AllOf(l);
        case Native::ListCount: return Value::Int(static_cast<int>(l.items.size()));
        case Native::ListValue: return Value::Int(a.asInt());
        case Native::ListInvert: {
          // Works on whole origins: with the values 1 to 3 defined and {2} held, the result is {1,
          // 3}.
          std::vector<ListItem> items;
          for (int d : ListOrigins(l))
            for (size_t k = 0; k < prog.listDefs->defs[d].items.size(); ++k) {
              const ListItem it = ItemOf(d, static_cast<int>(k));
              if (!Contains(l, it)) items.push_back(it);
            }
          return NewList(std::move(items), ListOrigins(l));
        }
        default: Throw(std::string("the operator ") + NativeName(op) + " does not apply to lists");
      }
    }
    if (t == ValueType::Int || t == ValueType::Bool) {
      const int x = a.asInt();
      switch (op) {
        // Widened first, since the negative of -2147483648 does not fit an int.
        case Native::Neg: return Value::Int(WrapInt(-static_cast<int64_t>(x)));
        case Native::Not: return Value::Bool(x == 0);
        case Native::Floor:
        case Native::Ceiling:
        case Native::ToInt: return Value::Int(x);
        case Native::ToFloat: return Value::Float(x);
        default: break;
      }
    } else if (t == ValueType::Float) {
      const double x = a.asFloat();
      switch (op) {
        case Native::Neg: return Value::Float(-x);
        case Native::Not: return Value::Bool(x == 0);
        // Stays a float; only ToInt changes the type.
        case Native::Floor: return Value::Float(std::floor(x));
        case Native::Ceiling: return Value::Float(std::ceil(x));
        case Native::ToInt: {
          const double f = std::floor(x);
          // Converting a double outside the int range is undefined in C++. The negated form makes
          // NaN fail the test too.
          if (!(f >= -2147483648.0 && f <= 2147483647.0)) Throw("INT() of a number out of range");
          return Value::Int(static_cast<int>(f));
        }
        case Native::ToFloat: return a;
        default: break;
      }
    }
    Throw(std::string("the operator ") + NativeName(op) + " does not apply to a " + TypeName(t));
  }

  // asBool would quietly answer false for these two types, and the mistake in the story would pass
  // unnoticed.
  static bool Truthy(const Value& v) {
    if (v.type() == ValueType::DivertTarget || v.type() == ValueType::VariablePointer)
      throw InkError(std::string("a ") + TypeName(v.type()) + " used as a condition");
    return v.asBool();
  }

  // Bools and floats are refused, not converted.
  int PopInt(const char* what) {
    Value v = Pop();
    if (v.type() != ValueType::Int) Throw(std::string(what) + " needs a whole number, not a " + TypeName(v.type()));
    return v.asInt();
  }

  const Target& TargetOf(const Value& v, const char* what) {
    if (v.type() != ValueType::DivertTarget)
      Throw(std::string(what) + " needs a divert target, not a " + TypeName(v.type()));
    return prog.targets[Access::divert(v)->target];
  }

  // ---- choices ----
  // Pops a choice's text and the tags written in it; tags go in front of those already found.
  Value PopChoiceText(std::vector<std::string>& choiceTags) {
    Value s = Pop();
    if (s.type() != ValueType::String) Throw("a choice's text is not a string");
    // TagEnd pushed the tags before StrEnd pushed the text, so they lie directly below the string
    // popped above.
    size_t n = 0;
    while (n < st.eval.size() && st.eval[st.eval.size() - 1 - n].type() == ValueType::Tag) ++n;
    if (n > 0) {
      // ProcessChoice pops the choice-only text before the start text; inserting in front puts the
      // start text's tags first again.
      choiceTags.insert(choiceTags.begin(), n, std::string());
      for (size_t k = 0; k < n; ++k) choiceTags[k] = st.eval[st.eval.size() - n + k].ToString();
      st.eval.resize(st.eval.size() - n);
    }
    return s;
  }

  // Tells whether two choices can share one saved stack. A needless no costs only a copy; a wrong
  // yes would resume a choice with another's variables.
  bool SameStack(const Thread& a, const Thread& b) const {
    if (a.frames.size() != b.frames.size() || a.prev.c != b.prev.c) return false;
    // A prev on a container item reaches into that container during the visit count, so comparing
    // prev.c alone would not be enough.
    for (const Thread* t : {&a, &b})
      if (const Node* n = Resolve(t->prev); n && n->op == Op::Container) return false;
    for (size_t k = 0; k < a.frames.size(); ++k) {
      const Frame& x = a.frames[k];
      const Frame& y = b.frames[k];
      const bool top = k + 1 == a.frames.size();
      if (x.type != y.type || x.inExpr != y.inExpr || x.funcStart != y.funcStart || x.ptr.c != y.ptr.c) return false;
      // The top frame's item may differ, because ChoosePath overwrites it when a choice is taken.
      if (!top && x.ptr.i != y.ptr.i) return false;
      if (x.temps.size() != y.temps.size()) return false;
      for (size_t t = 0; t < x.temps.size(); ++t)
        if (x.temps[t].first != y.temps[t].first || !(x.temps[t].second == y.temps[t].second)) return false;
    }
    return true;
  }

  void ProcessChoice(const Node& n) {
    bool show = true;
    // The stack gives back the condition first, then the choice-only text, then the start text.
    // All are popped even for a choice that will be hidden, or the stack would keep leftovers.
    if (n.b & kHasCondition) show = Truthy(Pop());
    Value startText, onlyText;
    std::vector<std::string> choiceTags;
    if (n.b & kHasChoiceOnlyContent) onlyText = PopChoiceText(choiceTags);
    if (n.b & kHasStartContent) startText = PopChoiceText(choiceTags);
    const Target& t = prog.targets[n.a];
    if (!t.ok() || t.countContainer < 0) Throw("a choice leads to a missing path '" + t.path + "'");
    // A once-only choice disappears as soon as its target has been visited.
    if ((n.b & kOnceOnly) && VisitCount(t.countContainer) > 0) show = false;
    if (!show) return;
    GenChoice c;
    strBuf.assign(startText.asString());
    strBuf += onlyText.asString();
    const size_t b = strBuf.find_first_not_of(" \t");
    const size_t e = strBuf.find_last_not_of(" \t");
    // Text of only spaces and tabs leaves c.text empty.
    if (b != std::string::npos) c.text.assign(strBuf, b, e - b + 1);
    c.tags = std::move(choiceTags);
    c.target = n.a;
    c.invisible = (n.b & kInvisibleDefault) != 0;
    // The last choice's stack is reused when it matches, which spares a full copy per choice.
    if (!st.choices.empty() && SameStack(*st.choices.back().thread, Cur())) c.thread = st.choices.back().thread;
    else c.thread = std::make_shared<const Thread>(ForkThread());
    st.choices.push_back(std::move(c));
  }

  void ChoosePath(Pointer p, bool incrementTurn) {
    // Callers must have copied what they need from the choices before this line.
    st.choices.clear();
    if (p.i < 0) p.i = 0;
    SetCurPointer(p);
    // Raised before the visit is counted, so the container is stamped with the new turn.
    if (incrementTurn) ++st.turnIndex;
    VisitChangedContainersDueToDivert();
  }

  // Takes the first invisible choice by itself when nothing visible is offered. It counts no turn,
  // since the player chose nothing.
  bool TryFollowDefaultChoice() {
    if (st.choices.empty()) return false;
    for (const GenChoice& c : st.choices)
      if (!c.invisible) return false;
    Thread t = *st.choices.front().thread;
    const Target& target = prog.targets[st.choices.front().target];
    st.threads.clear();
    st.threads.push_back(std::move(t));
    ChoosePath({target.container, target.index}, false);
    return true;
  }

  // ---- the step ----
  bool Perform(const Node& n) {
    switch (n.op) {
      case Op::Divert: {
        // A false condition uses up the item; NextContent simply goes to the one after it.
        if ((n.flags & kConditional) && !Truthy(Pop())) return true;
        const Target* t;
        if (n.flags & kVariableTarget) {
          Value v = GetVariable(n.a, -1);
          if (v.isNone()) Throw("divert to the variable '" + SymName(n.a) + "', which does not exist");
          if (v.type() != ValueType::DivertTarget)
            Throw("divert to the variable '" + SymName(n.a) + "', which holds a " + TypeName(v.type()) +
                  ", not a divert target");
          t = &prog.targets[Access::divert(v)->target];
        } else {
          t = &prog.targets[n.a];
        }
        if (!t->ok()) Throw("divert to a missing path '" + t->path + "'");
        // Only noted here. A frame pushed below then receives the jump, and the caller's frame
        // keeps its place for the return.
        st.diverted = {t->container, t->index};
        if (n.kind == kFunction) PushFrame(FrameType::Function);
        else if (n.kind == kTunnel) PushFrame(FrameType::Tunnel);
        return true;
      }
      case Op::External: {
        const std::string name(prog.strings[n.a].asString());
        auto it = externals.find(name);
        if (it == externals.end() || !it->second) {
          // Without a bound function, the root's named container of the same name runs as an ink
          // function; the arguments are still on the stack for it to take.
          auto fallback = prog.containers[0].named.find(name);
          if (fallback == prog.containers[0].named.end())
            Throw("the external function '" + name + "' is not bound and has no ink fallback");
          st.diverted = {fallback->second, -1};
          PushFrame(FrameType::Function);
          return true;
        }
        if (static_cast<int>(st.eval.size()) < n.b) Throw("evaluation stack underflow");
        // The last n.b values, in the order they were pushed.
        std::vector<Value> args(st.eval.end() - n.b, st.eval.end());
        st.eval.resize(st.eval.size() - n.b);
        Value r = it->second(args);
        // The call has to leave a result on the stack, so a function that returns nothing leaves
        // Void.
        Push(r.isNone() ? Access::MakeVoid() : std::move(r));
        return true;
      }
      case Op::VarAssign: {
        Value v = Pop();
        Assign(n.a, (n.flags & kGlobal) != 0, !(n.flags & kReassign), std::move(v));
        return true;
      }
      case Op::VarRef: {
        Value v = GetVariable(n.a, -1);
        if (v.isNone()) {
          // Reading a missing variable does not stop the story, unlike a divert to one.
          Debug::LogWarning("ink: variable '" + SymName(n.a) + "' not found; using 0");
          v = Value::Int(0);
        }
        Push(std::move(v));
        return true;
      }
      case Op::ReadCountRef: {
        const Target& t = prog.targets[n.a];
        if (t.countContainer < 0) Throw("read count of a missing path '" + t.path + "'");
        Push(Value::Int(VisitCount(t.countContainer)));
        return true;
      }
      case Op::Native: {
        const Native op = static_cast<Native>(n.kind);
        if (IsUnary(op)) {
          Value a = Pop();
          Push(Unary(op, a));
        } else {
          // The right operand was pushed last and comes off first; the order matters for - and /.
          Value b = Pop();
          Value a = Pop();
          Push(Binary(op, a, b));
        }
        return true;
      }
      default:
        break;
    }
    // Depends on the enum order: the commands from EvStart to TagEnd must stay together.
    if (n.op < Op::EvStart || n.op > Op::TagEnd) return false;
    switch (n.op) {
      case Op::EvStart: CurFrame().inExpr = true; break;
      case Op::EvEnd: CurFrame().inExpr = false; break;
      case Op::Out:
        if (!st.eval.empty()) {
          // Void prints nothing, which lets a function without a return value stand inside text.
          Value v = Pop();
          if (v.type() == ValueType::String) {
            PushText(v);
          } else if (v.type() == ValueType::Int) {
            // The longest int, -2147483648, needs 11 characters.
            char buf[16];
            const auto res = std::to_chars(buf, buf + sizeof buf, v.asInt());
            PushText(Value::String(std::string_view(buf, res.ptr - buf)));
          } else if (v.type() != ValueType::Void) {
            PushText(Value::String(v.ToString()));
          }
        }
        break;
      case Op::Pop: Pop(); break;
      case Op::Dup:
        if (st.eval.empty()) Throw("evaluation stack underflow");
        // Push takes its argument by value, so the copy exists before the stack can grow and move.
        Push(st.eval.back());
        break;
      case Op::RetFunc:
      case Op::RetTunnel: {
        const FrameType want = n.op == Op::RetFunc ? FrameType::Function : FrameType::Tunnel;
        Value to;
        if (n.op == Op::RetTunnel) {
          // A tunnel return expects a value on the stack: Void to go back to the caller, or a
          // target to go on to instead.
          to = Pop();
          if (to.type() != ValueType::DivertTarget && to.type() != ValueType::Void)
            Throw("->-> returns to a divert target or nowhere, not a " + std::string(TypeName(to.type())));
        }
        // The base frame cannot be returned from, and a function's return cannot leave a tunnel or
        // the other way round.
        if (Cur().frames.size() <= 1 || CurFrame().type != want)
          Throw(n.op == Op::RetFunc ? "~ return outside a function" : "->-> outside a tunnel");
        // Popped first, so that the jump noted below moves the caller's frame.
        PopFrame();
        if (to.type() == ValueType::DivertTarget) {
          const Target& t = TargetOf(to, "->->");
          if (!t.ok()) Throw("->-> to a missing path '" + t.path + "'");
          st.diverted = {t.container, t.index};
        }
        break;
      }
      case Op::StrStart:
        ++st.outVersion;
        // From here text collects in the output behind this mark until StrEnd takes it out. While
        // stringDepth is above 0, SingleStep looks for no line end.
        st.output.push_back(OutItem{OutKind::BeginString, {}});
        ++st.stringDepth;
        CurFrame().inExpr = false;
        break;
      case Op::StrEnd: {
        // The nearest mark belongs to the innermost string.
        int begin = static_cast<int>(st.output.size()) - 1;
        while (begin >= 0 && st.output[begin].kind != OutKind::BeginString) --begin;
        if (begin < 0) Throw("end of a string without its start");
        strBuf.clear();
        // Tag items found in the string are kept: they move down over the mark, and the rest is
        // cut off. keep stays below i, so nothing unread is overwritten.
        size_t keep = begin;
        for (size_t i = begin + 1; i < st.output.size(); ++i) {
          if (st.output[i].kind == OutKind::Text) strBuf += Access::str(st.output[i].text)->view();
          else if (st.output[i].kind == OutKind::Tag) st.output[keep++] = std::move(st.output[i]);
        }
        ++st.outVersion;
        st.output.resize(keep);
        --st.stringDepth;
        // StrStart switched evaluation off; the expression around the string goes on.
        CurFrame().inExpr = true;
        Push(Value::String(strBuf));
        break;
      }
      case Op::Nop: break;
      case Op::ChoiceCount: Push(Value::Int(static_cast<int>(st.choices.size()))); break;
      case Op::Turns: Push(Value::Int(st.turnIndex + 1)); break;
      case Op::TurnsSince:
      case Op::ReadCount: {
        Value v = Pop();
        const Target& t = TargetOf(v, n.op == Op::TurnsSince ? "TURNS_SINCE" : "READ_COUNT");
        if (t.countContainer < 0) {
          // A missing path is only warned about here and counts as never visited.
          Debug::LogWarning("ink: count of a missing path '" + t.path + "'");
          Push(Value::Int(n.op == Op::TurnsSince ? -1 : 0));
        } else {
          Push(Value::Int(n.op == Op::TurnsSince ? TurnsSince(t.countContainer) : VisitCount(t.countContainer)));
        }
        break;
      }
      case Op::Random: {
        // The maximum was pushed last, so it comes off first.
        const int64_t max = PopInt("RANDOM");
        const int64_t min = PopInt("RANDOM");
        // In 64 bits, as the span from the lowest to the highest int does not fit 32.
        const int64_t range = max - min + 1;
        if (range <= 0 || range > std::numeric_limits<int>::max())
          Throw("RANDOM(" + std::to_string(min) + ", " + std::to_string(max) + "): the maximum must not be below the minimum");
        // A new generator for each draw, fed with the last result, so seed and prevRandom are all
        // there is to keep. With seed 1 and no draw yet, RANDOM(1, 6) draws 16807; 16807 % 6 is 1,
        // and the result is 2.
        Prng r(static_cast<int64_t>(st.seed) + st.prevRandom);
        const int next = r.Next();
        Push(Value::Int(static_cast<int>(next % range + min)));
        st.prevRandom = next;
        break;
      }
      case Op::SeedRandom:
        st.seed = PopInt("SEED_RANDOM");
        // Cleared so that the same seed gives the same numbers again.
        st.prevRandom = 0;
        Push(Access::MakeVoid());
        break;
      // Counts from zero: a container visited once gives 0.
      case Op::VisitIndex: Push(Value::Int(VisitCount(CurPointer().c) - 1)); break;
      case Op::SeqShuffle: {
        const int count = PopInt("a shuffle");
        const int seq = PopInt("a shuffle");
        if (count <= 0 || count > 100000) Throw("a shuffle of " + std::to_string(count) + " elements");
        if (seq < 0) Throw("a shuffle with a negative visit index");
        // loop counts finished passes through all elements and iter is the place in this one: with
        // 3 elements, visit index 4 is pass 1, place 1.
        const int loop = seq / count, iter = seq % count;
        int64_t hash = 0;
        for (unsigned char ch : prog.containers[CurPointer().c].path) hash += ch;
        // The starting value holds for a whole pass, so replaying the picks up to iter gives the
        // same order each time and no element comes twice in a pass. The sum of the path's bytes
        // lets different shuffles run in different orders.
        Prng r(hash + loop + st.seed);
        unpicked.clear();
        for (int k = 0; k < count; ++k) unpicked.push_back(k);
        int chosen = 0;
        for (int k = 0; k <= iter; ++k) {
          const int at = r.Next() % static_cast<int>(unpicked.size());
          chosen = unpicked[at];
          unpicked.erase(unpicked.begin() + at);
        }
        Push(Value::Int(chosen));
        break;
      }
      case Op::Thread: break;  // after the step moves on
      case Op::Done:
        // With several threads only this one ends and the one below goes on; the end of the last
        // one ends the evaluation.
        if (st.threads.size() > 1) {
          st.threads.pop_back();
        } else {
          st.didSafeExit = true;
          SetCurPointer({});
        }
        break;
      case Op::End: ForceEnd(); break;
      case Op::ListFromInt: {
        const int value = PopInt("a list item from a number");
        Value name = Pop();
        const int def = prog.listDefs->Find(name.ToString());
        if (def < 0) Throw("no list called '" + name.ToString() + "'");
        const int idx = FindItemWithValue(def, value);
        // A number without an item gives an empty list that still knows its origin.
        Push(idx < 0 ? NewList({}, {def}) : NewList({ItemOf(def, idx)}, {def}));
        break;
      }
      case Op::ListRange: {
        Value max = Pop(), min = Pop();
        Value list = Pop();
        const ListRep& l = ListArg(list, "LIST_RANGE");
        auto bound = [&](const Value& v, bool isMin) {
          if (v.type() == ValueType::List) {
            const ListRep& b = *Access::list(v);
            // An empty list sets the lower bound to 0 and the upper to the largest int. Both
            // bounds are inclusive.
            if (b.items.empty()) return isMin ? 0 : std::numeric_limits<int>::max();
            return isMin ? b.items.front().value : b.items.back().value;
          }
          if (v.type() != ValueType::Int) Throw("LIST_RANGE needs numbers or lists as bounds");
          return v.asInt();
        };
        const int lo = bound(min, true), hi = bound(max, false);
        std::vector<ListItem> items;
        for (const ListItem& it : l.items)
          if (it.value >= lo && it.value <= hi) items.push_back(it);
        Push(NewList(std::move(items), ListOrigins(l)));
        break;
      }
      case Op::ListRandom: {
        Value list = Pop();
        const ListRep& l = ListArg(list, "LIST_RANDOM");
        if (l.items.empty()) {
          Push(NewList({}, ListOrigins(l)));
          break;
        }
        // Shares seed and prevRandom with RANDOM, so a draw by either shifts the other's later
        // numbers.
        Prng r(static_cast<int64_t>(st.seed) + st.prevRandom);
        const int next = r.Next();
        const ListItem it = l.items[next % static_cast<int>(l.items.size())];
        Push(NewList({it}, {it.def}));
        st.prevRandom = next;
        break;
      }
      case Op::TagStart: PushOut(OutKind::BeginTag, {}); break;
      case Op::TagEnd:
        // In a choice's text the tag becomes a Tag value below the string that StrEnd will push,
        // where PopChoiceText finds it. Elsewhere the brackets stay in the output for BuildTags.
        if (st.stringDepth > 0) {
          int begin = static_cast<int>(st.output.size()) - 1;
          for (; begin >= 0; --begin) {
            const OutKind k = st.output[begin].kind;
            if (k == OutKind::BeginTag) break;
            if (k == OutKind::BeginString || k == OutKind::EndTag) Throw("a tag in a choice's text is not closed");
          }
          if (begin < 0) Throw("end of a tag without its start");
          raw.clear();
          for (size_t i = begin + 1; i < st.output.size(); ++i)
            if (st.output[i].kind == OutKind::Text) raw += Access::str(st.output[i].text)->view();
          ++st.outVersion;
          st.output.resize(begin);
          CleanWhitespace(raw, scratch);
          Push(Access::Adopt(ValueType::Tag, StrRep::Make(scratch)));
        } else {
          PushOut(OutKind::EndTag, {});
        }
        break;
      default: break;
    }
    return true;
  }

  // Moves to the next item, climbing out of each container that is finished: after the last item
  // of a container at index 2 comes index 3 of its parent. Returns false and leaves a null pointer
  // when there is no way on. The pointer must not be null on entry.
  bool IncrementPointer() {
    Frame& f = CurFrame();
    Pointer p = f.ptr;
    ++p.i;
    bool ok = true;
    while (p.i >= static_cast<int>(prog.containers[p.c].content.size())) {
      ok = false;
      const Container& k = prog.containers[p.c];
      // A container without an index in its parent is not part of the parent's sequence, so
      // nothing follows it.
      if (k.parent < 0 || k.indexInParent < 0) break;
      p = {k.parent, k.indexInParent + 1};
      ok = true;
    }
    f.ptr = ok ? p : Pointer{};
    return ok;
  }

  // Leaves the current item by a pending jump, else to the next item, else by a return. After a
  // return the loop runs again, because the caller still stands on the call and has to move past
  // it.
  void NextContent() {
    for (;;) {
      Cur().prev = CurPointer();
      if (!st.diverted.null()) {
        SetCurPointer(st.diverted);
        st.diverted = {};
        VisitChangedContainersDueToDivert();
        if (!CurPointer().null()) return;
      }
      if (IncrementPointer()) return;
      bool popped = false;
      // A tunnel is not popped here: running out inside one is an error that ContinueInternal
      // reports.
      if (CurFrame().type == FrameType::Function && Cur().frames.size() > 1) {
        PopFrame();
        // The function ended without a return; an expression waiting for its value gets Void.
        if (CurFrame().inExpr) Push(Access::MakeVoid());
        popped = true;
      } else if (st.threads.size() > 1) {
        st.threads.pop_back();
        popped = true;
      }
      if (!popped || CurPointer().null()) return;
    }
  }

  // Handles one item: goes down to it, runs or places it, and moves on.
  void Step() {
    Pointer p = CurPointer();
    if (p.null()) return;
    // Each container on the way down is counted as entered at its start.
    for (;;) {
      int enter = -1;
      if (p.i < 0) {
        enter = p.c;
      } else if (const Node* n = Resolve(p); n && n->op == Op::Container) {
        enter = n->a;
      }
      if (enter < 0) break;
      Visit(enter, true);
      // Nothing to run in an empty container; p stays on it and NextContent steps over it.
      if (prog.containers[enter].content.empty()) break;
      p = {enter, 0};
    }
    SetCurPointer(p);
    const Node* n = Resolve(p);
    if (n && n->op == Op::Container) n = nullptr;
    const bool flow = n && Perform(*n);
    // Done and End can clear the pointer, and NextContent needs one to move on from.
    if (CurPointer().null()) return;
    if (n && !flow) {
      if (n->op == Op::ChoicePoint) {
        ProcessChoice(*n);
      } else if (CurFrame().inExpr) {
        // In an expression a literal is a value to compute with; outside, text goes to the output
        // and bare numbers are ignored.
        switch (n->op) {
          case Op::Text: Push(prog.strings[n->a]); break;
          case Op::Int: Push(Value::Int(n->a)); break;
          case Op::Float: Push(Value::Float(prog.floats[n->a])); break;
          case Op::Bool: Push(Value::Bool(n->a != 0)); break;
          case Op::Void: Push(Access::MakeVoid()); break;
          case Op::ListLit: Push(prog.lists[n->a]); break;
          case Op::DivertTargetLit: Push(prog.divertValues[n->a]); break;
          // -1 leaves the place open: the variable is looked up now, while its frame is on top.
          case Op::VarPointerLit: Push(Access::Pointer(n->a, n->b == -1 ? ContextFor(n->a) : n->b)); break;
          default: break;
        }
      } else {
        switch (n->op) {
          case Op::Text: PushText(prog.strings[n->a]); break;
          case Op::Glue: PushOut(OutKind::Glue, {}); break;
          case Op::LegacyTag: PushOut(OutKind::Tag, prog.strings[n->a]); break;
          default: break;
        }
      }
    }
    NextContent();
    // Forked only after moving on, so both threads stand on the item after the Thread mark. The
    // new one runs that item; when it ends, NextContent moves the old one past it, so the item
    // runs once.
    if (n && n->op == Op::Thread) PushThread();
  }

  // ---- continue ----
  enum class Change { None, Extended, Removed };

  Change NewlineChange() {
    // Spares building text and tags after each step: an unchanged output cannot change the answer.
    if (st.outVersion == checkedVersion) return Change::None;
    checkedVersion = st.outVersion;
    BuildText(stepText);
    const int curTags = BuildTags(nullptr);
    const std::string& prev = snapText;
    // With "Hi\n" kept, "Hi" means glue took the newline back (Removed), and "Hi\nThere" means the
    // line is complete (Extended).
    const bool stillThere = stepText.size() >= prev.size() && !prev.empty() && stepText[prev.size() - 1] == '\n';
    if (snapTags == curTags && prev.size() == stepText.size() && stillThere) return Change::None;
    if (!stillThere) return Change::Removed;
    // A new tag belongs to the next line just as new text does.
    if (curTags > snapTags) return Change::Extended;
    // Spaces alone do not prove a new line, because glue may still follow them.
    for (size_t i = prev.size(); i < stepText.size(); ++i)
      if (stepText[i] != ' ' && stepText[i] != '\t') return Change::Extended;
    return Change::None;
  }

  void TakeSnapshot() {
    // Copies the whole state; values share their payloads, so their text is not duplicated.
    snap = st;
    BuildText(snapText);
    snapTags = BuildTags(nullptr);
    checkedVersion = st.outVersion;
    hasSnap = true;
  }
  void RestoreSnapshot() {
    // Swapped, not copied: the state that ran ahead is of no more use, and its buffers can serve
    // the next snapshot.
    std::swap(st, snap);
    hasSnap = false;
  }

  // Returns true once the line is known to be complete, with st already back at its newline.
  bool SingleStep() {
    Step();
    // Comes before the line checks, so that a default choice can still glue text to this line.
    if (!CanContinueRaw()) TryFollowDefaultChoice();
    if (st.stringDepth == 0) {
      if (hasSnap) {
        const Change c = NewlineChange();
        if (c == Change::Extended) {
          RestoreSnapshot();
          return true;
        }
        if (c == Change::Removed) hasSnap = false;
      }
      if (OutputEndsInNewline()) {
        // Content is left that might glue on, so the state is kept and evaluation goes on. With
        // nothing left the newline is final, and the state as it is now stands.
        if (CanContinueRaw()) {
          if (!hasSnap) TakeSnapshot();
        } else {
          hasSnap = false;
        }
      }
    }
    return false;
  }

  void ContinueInternal() {
    st.didSafeExit = false;
    ++st.outVersion;
    st.output.clear();
    st.stringDepth = 0;
    hasSnap = false;
    try {
      bool endsInNewline = false;
      int steps = 0;
      do {
        // Turns an endless loop that finishes no line into an error instead of a hang.
        if (++steps > maxSteps) Throw("ran " + std::to_string(maxSteps) + " steps without finishing a line (an endless loop?)");
        endsInNewline = SingleStep();
      } while (!endsInNewline && CanContinueRaw());
      // The loop ended without proof of a new line; the line still ends at the kept newline.
      if (hasSnap) RestoreSnapshot();
      if (!CanContinueRaw() && !hasError) {
        if (st.threads.size() > 1) Throw("a thread was still open at the end of the story's evaluation");
        // A story that stops needs a reason: choices waiting, or DONE or END. Otherwise the kind
        // of call still open picks the message.
        if (st.choices.empty() && !st.didSafeExit) {
          const std::vector<Frame>& frames = Cur().frames;
          if (frames.size() > 1 && frames.back().type == FrameType::Tunnel)
            Throw("ran out of content inside a tunnel (a missing '->->'?)");
          if (frames.size() > 1) Throw("ran out of content inside a function (a missing '~ return'?)");
          Throw("ran out of content (a missing '-> DONE' or '-> END'?)");
        }
      }
      st.didSafeExit = false;
    } catch (const std::exception& e) {
      // Standard exceptions from bound external functions land here as well and stop the story in
      // the same way.
      hasSnap = false;
      Fail(e.what());
    }
    // Runs after a failure too, so text written before it is still handed out.
    Publish();
  }

  void Publish() {
    BuildText(text);
    tags.clear();
    BuildTags(&tags);
    // Their texts were moved out, so building the list again would return empty ones.
    if (!st.choices.empty() && st.choices.back().published) return;  // handed out already
    choices.clear();
    // Once the story waits on its choices their texts are not needed inside any more.
    const bool final = !CanContinueRaw();
    for (GenChoice& c : st.choices) {
      // Skipped without using up an index; ChooseChoiceIndex skips them in the same way.
      if (c.invisible) continue;
      Choice pub;
      if (final && !c.published) {
        pub.text = std::move(c.text);
        pub.tags = std::move(c.tags);
        c.published = true;
      } else if (!c.published) {
        pub.text = c.text;
        pub.tags = c.tags;
      }
      pub.index = static_cast<int>(choices.size());
      const Target& t = prog.targets[c.target];
      pub.targetPath = prog.containers[t.container].path;
      // Gives "knot.2", or just "2" when the container's path is empty.
      if (t.index >= 0) pub.targetPath += (pub.targetPath.empty() ? "" : ".") + std::to_string(t.index);
      choices.push_back(std::move(pub));
    }
  }

  void RunGlobalDecl() {
    if (prog.globalDecl < 0) return;
    // The declarations run as if they were a line of their own. Their output is thrown away and
    // the pointer goes back to the story's start.
    const Pointer start = CurPointer();
    ChoosePath({prog.globalDecl, -1}, false);
    ContinueInternal();
    if (hasError) return;
    SetCurPointer(start);
    Cur().prev = {};
    ++st.outVersion;
    st.output.clear();
    text.clear();
    tags.clear();
    choices.clear();
  }

  void Reset() {
    FreshState();
    RunGlobalDecl();
  }
};

// ---- Story ----

Story::Story(std::string_view json) : impl_(std::make_unique<Impl>()), variables_(*this) {
  Impl& m = *impl_;
  try {
    LoadProgram(json, m.prog);
    m.loaded = true;
  } catch (const InkError& e) {
    // LoadProgram may have filled part of it before it threw.
    m.prog = Program();
    // Must come before Fail, since it clears the errors. The null pointer set next leaves the
    // story with nowhere to go.
    m.FreshState();
    m.SetCurPointer({});
    m.Fail(std::string("cannot load the story: ") + e.what());
    return;
  } catch (const std::exception& e) {
    m.prog = Program();
    m.FreshState();
    m.SetCurPointer({});
    m.Fail(std::string("cannot load the story: ") + e.what());
    return;
  }
  m.Reset();
}

Story::~Story() = default;

bool Story::loaded() const { return impl_->loaded; }
int Story::inkVersion() const { return impl_->prog.inkVersion; }
bool Story::canContinue() const { return impl_->CanContinueRaw(); }
bool Story::hasError() const { return impl_->hasError; }
const std::vector<std::string>& Story::currentErrors() const { return impl_->errors; }

std::string Story::Continue() {
  Impl& m = *impl_;
  if (!m.CanContinueRaw()) {
    m.Refuse("Continue() on a story that cannot continue");
    // A refused call also empties the text, so an old line is not taken for a new one.
    m.text.clear();
    m.tags.clear();
    return {};
  }
  m.ContinueInternal();
  return m.text;
}

// Joins lines until canContinue turns false: at waiting choices, at the end or at an error.
std::string Story::ContinueMaximally() {
  std::string all;
  while (canContinue()) all += Continue();
  return all;
}

// These three hand out references into the story; the next Continue changes what they show.
const std::string& Story::currentText() const { return impl_->text; }
const std::vector<std::string>& Story::currentTags() const { return impl_->tags; }
const std::vector<Choice>& Story::currentChoices() const { return impl_->choices; }

bool Story::ChooseChoiceIndex(int index) {
  Impl& m = *impl_;
  if (index < 0 || index >= static_cast<int>(m.choices.size())) {
    m.Refuse("choice index " + std::to_string(index) + " is out of range (" + std::to_string(m.choices.size()) +
             " choices)");
    return false;
  }
  // The caller's index counts visible choices only. With visible, invisible, visible inside, index
  // 1 finds k = 2.
  int seen = -1;
  size_t k = 0;
  for (; k < m.st.choices.size(); ++k)
    if (!m.st.choices[k].invisible && ++seen == index) break;
  // Copied out now, because ChoosePath clears the choices that hold it.
  Thread t = *m.st.choices[k].thread;
  const Target& target = m.prog.targets[m.st.choices[k].target];
  m.st.threads.clear();
  m.st.threads.push_back(std::move(t));
  try {
    m.ChoosePath({target.container, target.index}, true);
  } catch (const std::exception& e) {
    // The call still returns true: that says the index was valid, while hasError tells whether the
    // jump worked.
    m.Fail(e.what());
  }
  m.choices.clear();
  return true;
}

bool Story::ChoosePathString(std::string_view path) {
  Impl& m = *impl_;
  Target t;
  if (!m.loaded || !m.prog.Resolve(path, -1, t)) {
    m.Refuse("no knot or stitch at the path '" + std::string(path) + "'");
    return false;
  }
  // A jump from outside drops open calls, threads and temporaries; globals and visit counts stay.
  // The fresh thread has no earlier place, so every container around the target can count as
  // entered.
  m.st.threads.clear();
  m.st.threads.push_back(Impl::FreshThread());
  try {
    m.ChoosePath({t.container, t.index}, true);
  } catch (const std::exception& e) {
    m.Fail(e.what());
  }
  m.choices.clear();
  return true;
}

// Restores the variables by running the declarations again. Bound functions remain; a story that
// failed to load is left alone.
void Story::ResetState() {
  if (impl_->loaded) impl_->Reset();
}

int Story::storySeed() const { return impl_->st.seed; }
void Story::SetStorySeed(int seed) {
  impl_->st.seed = seed;
  // As with SEED_RANDOM, the same seed must start the same numbers.
  impl_->st.prevRandom = 0;
}

// At least 1, or a Continue would fail on its first step.
void Story::SetMaxStepsPerContinue(int steps) { impl_->maxSteps = std::max(1, steps); }

void Story::BindExternalFunction(std::string_view name, ExternalFunction fn) {
  // Binding a name again replaces the old function; an empty one counts as not bound.
  impl_->externals[std::string(name)] = std::move(fn);
}

// ---- VariablesState ----

Value VariablesState::Get(std::string_view name) const {
  const Story::Impl& m = *story_.impl_;
  auto it = m.prog.symbolIndex.find(std::string(name));
  if (it == m.prog.symbolIndex.end()) return {};
  // For a symbol that names only a temporary the global slot is None, so temporaries cannot be
  // read from outside.
  return m.st.globals[it->second];
}

bool VariablesState::Has(std::string_view name) const { return !Get(name).isNone(); }

bool VariablesState::Set(std::string_view name, const Value& value) {
  Story::Impl& m = *story_.impl_;
  auto it = m.prog.symbolIndex.find(std::string(name));
  // Only a global the story has declared can be set; its present type does not matter.
  if (it == m.prog.symbolIndex.end() || m.st.globals[it->second].isNone()) {
    m.Refuse("no global variable '" + std::string(name) + "' in the story");
    return false;
  }
  if (value.isNone() || value.type() == ValueType::Void || value.type() == ValueType::Tag) {
    m.Refuse("cannot set '" + std::string(name) + "' to nothing");
    return false;
  }
  Value v = value;
  // The same rule as for an assignment in the story, so an empty list set from outside keeps the
  // variable's origins.
  Story::Impl::RetainListOrigins(m.st.globals[it->second], v);
  m.st.globals[it->second] = std::move(v);
  return true;
}

std::vector<std::string> VariablesState::names() const {
  const Story::Impl& m = *story_.impl_;
  std::vector<std::string> out;
  for (size_t s = 0; s < m.st.globals.size(); ++s)
    if (!m.st.globals[s].isNone()) out.push_back(m.prog.symbols[s]);
  // Sorted by name, so callers do not depend on the order of the symbol table.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine::ink
