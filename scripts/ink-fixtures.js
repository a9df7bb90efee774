// Reference transcripts for the ink runner's fixtures; run through scripts/ink-fixtures.
// A fixture's first lines may say "// choices: 0 1 0" (the choice indices taken in turn) and
// "// seed: 3" (the story's random seed, 0 when absent); "// compare: sorted" tells the C++ test to compare
// the lines in any order (shuffles: the reference's generator is not reproduced). Transcript lines:
//   L: <line text>   T: <tag of that line>   C<i>: <choice text>   CT: <tag of that choice>
//   > <index taken>  END (nothing more to play)  STOP (the scripted choices ran out)
const fs = require("fs");
const path = require("path");
const [inkjsDir, dir] = process.argv.slice(2);
const ink = require(path.resolve(inkjsDir, "dist", "ink-full.js"));

function header(source, key) {
  const m = source.match(new RegExp("^//\\s*" + key + ":(.*)$", "m"));
  return m ? m[1].trim().split(/\s+/).filter((s) => s.length).map(Number) : [];
}

function play(story, choices, seed, out) {
  story.ResetState();
  story.state.storySeed = seed;
  story.state.previousRandom = 0;
  let taken = 0;
  let lines = 0;
  for (;;) {
    while (story.canContinue) {
      const text = story.Continue();
      lines++;
      if (out) {
        out.push("L: " + text.replace(/\n$/, ""));
        for (const t of story.currentTags) out.push("T: " + t);
      }
    }
    const offered = story.currentChoices;
    if (offered.length === 0) {
      if (out) out.push("END");
      break;
    }
    if (out) {
      offered.forEach((c, i) => {
        out.push("C" + i + ": " + c.text);
        for (const t of c.tags || []) out.push("CT: " + t);
      });
    }
    if (taken >= choices.length) {
      if (out) out.push("STOP");
      break;
    }
    const pick = choices[taken++];
    if (!(pick >= 0 && pick < offered.length)) throw new Error("scripted choice " + pick + " is not on offer");
    if (out) out.push("> " + pick);
    story.ChooseChoiceIndex(pick);
  }
  return lines;
}

const files = fs.readdirSync(dir).filter((f) => f.endsWith(".ink")).sort();
let longest = null;
for (const f of files) {
  const source = fs.readFileSync(path.join(dir, f), "utf8");
  const compiler = new ink.Compiler(source);
  let story;
  try {
    story = compiler.Compile();
  } catch (e) {
    console.error(f + ": " + e.message);
    for (const err of compiler.errors || []) console.error("  " + err);
    process.exitCode = 1;
    continue;
  }
  for (const w of compiler.warnings || []) console.error(f + ": " + w);
  const json = story.ToJson();
  const choices = header(source, "choices");
  const seed = (header(source, "seed")[0]) || 0;
  const out = [];
  let lines;
  try {
    lines = play(new ink.Story(json), choices, seed, out);
  } catch (e) {
    console.error(f + ": " + String(e.message || e).split("\n")[0]);
    process.exitCode = 1;
    continue;
  }
  const base = path.join(dir, f.replace(/\.ink$/, ""));
  fs.writeFileSync(base + ".json", json + "\n");
  fs.writeFileSync(base + ".txt", out.join("\n") + "\n");
  console.log(f + ": " + lines + " lines");
  if (!longest || source.length > longest.size) longest = { name: f, json, choices, seed, size: source.length };
}

if (longest) {
  // Whole plays of the longest fixture (by source) for about two seconds, from a reset each time,
  // as bench_ink plays it.
  const story = new ink.Story(longest.json);
  for (let i = 0; i < 50; ++i) play(story, longest.choices, longest.seed, null);
  let lines = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0;
  while (elapsed < 2e9) {
    lines += play(story, longest.choices, longest.seed, null);
    elapsed = Number(process.hrtime.bigint() - start);
  }
  const perSecond = lines / (elapsed / 1e9);
  console.log("reference runtime on " + longest.name + ": " + Math.round(perSecond) + " lines/s");
}
