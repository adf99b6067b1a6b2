/*
 * Reads the text notation line by line into header settings, tracks and patterns, then flattens
 * the song into timed events. While lines are read, every pattern keeps one row of cells per
 * written track; nothing becomes an event until the last line is in. Then the patterns named by
 * the song are joined into one timeline per track, and a sound and the holds after it become one
 * event. Order in the text matters: a track must be declared before a pattern line uses it, and a
 * pattern before a song line or a 'like' names it. The parser's members carry the open pattern and
 * line number from line to line, so one parser serves one text.
 */
#include "assets/synth/score.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <stdexcept>

namespace synth {
namespace {

// One grid step of one track inside a pattern.
struct Cell {
  // Rest ends the sound before it, Hold lengthens it by a step. A Hold with no sound before it
  // stays silent.
  enum class Kind { Rest, Hold, Sound };
  Kind kind = Kind::Rest;
  std::vector<int> pitches;
  std::vector<DrumHit> drums;
  float velocity = 0.8f;
  bool chord = false;
};

// `tracks` is keyed by the index into Score::tracks. Once the pattern is closed, every row in it
// has exactly `steps` cells.
struct Pattern {
  int steps = 0;
  std::map<int, std::vector<Cell>> tracks;  // only the tracks written in it
};

// Carries a message without a position; parse() catches this type and puts origin and line in
// front. An error that already names its position is thrown as a plain runtime_error, so it passes
// that catch unchanged.
class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<std::string> splitWords(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// Semitones above C. The caller must have checked that the letter is A to G, since it indexes the
// table directly.
int pitchClass(char letter) {
  static constexpr int kClasses[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  return kClasses[letter - 'A'];
}

// "C4", "F#3", "Bb2": MIDI number; false when the word is no single note.
bool parseNote(std::string_view word, int& midi) {
  if (word.empty() || word[0] < 'A' || word[0] > 'G') return false;
  int pitch = pitchClass(word[0]);
  size_t at = 1;
  if (at < word.size() && (word[at] == '#' || word[at] == 'b')) {
    pitch += word[at] == '#' ? 1 : -1;
    ++at;
  }
  // Exactly one digit may remain, so the octaves run from 0 to 9.
  if (at + 1 != word.size() || !std::isdigit(static_cast<unsigned char>(word[at]))) return false;
  // F#3 is 5 + 1 + 12 * (3 + 1) = 54. An accidental may cross the octave without wrapping: Cb4 is
  // -1 + 60 = 59, the same key as B3.
  midi = pitch + 12 * (word[at] - '0' + 1);
  return true;
}

// "Am", "F#m7", "Bbmaj7", "Gsus4": the chord's pitches, each voiced within
// half an octave of `center`.
bool parseChord(std::string_view word, int center, std::vector<int>& pitches) {
  if (word.empty() || word[0] < 'A' || word[0] > 'G') return false;
  int root = pitchClass(word[0]);
  size_t at = 1;
  if (at < word.size() && (word[at] == '#' || word[at] == 'b')) {
    root += word[at] == '#' ? 1 : -1;
    ++at;
  }
  // Semitones above the root, looked up by whatever follows the letter and accidental; an empty
  // rest means a major triad.
  static const std::map<std::string_view, std::vector<int>> kQualities = {
      {"", {0, 4, 7}},           {"m", {0, 3, 7}},         {"5", {0, 7}},
      {"7", {0, 4, 7, 10}},      {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},
      {"6", {0, 4, 7, 9}},       {"m6", {0, 3, 7, 9}},     {"9", {0, 4, 7, 10, 14}},
      {"m9", {0, 3, 7, 10, 14}}, {"add9", {0, 4, 7, 14}},  {"madd9", {0, 3, 7, 14}},
      {"sus2", {0, 2, 7}},       {"sus4", {0, 5, 7}},      {"dim", {0, 3, 6}},
      {"aug", {0, 4, 8}},        {"7sus4", {0, 5, 7, 10}}, {"m7b5", {0, 3, 6, 10}}};
  const auto quality = kQualities.find(word.substr(at));
  if (quality == kQualities.end()) return false;
  pitches.clear();
  for (int interval : quality->second) {
    // The window from center - 6 to center + 5 is twelve semitones wide, so each tone has just one
    // place in it. Am around 64 starts as 9, 12, 16 and lands on 69, 60, 64.
    int pitch = root + interval;
    while (pitch < center - 6) pitch += 12;
    while (pitch >= center + 6) pitch -= 12;
    if (std::find(pitches.begin(), pitches.end(), pitch) == pitches.end()) pitches.push_back(pitch);
  }
  // Folding loses the order of the tones, and the arpeggio relies on them rising: Am becomes 60,
  // 64, 69.
  std::sort(pitches.begin(), pitches.end());
  return true;
}

// Upper case hits hard, lower case softly: "Kh" is a kick with a quiet hat.
bool parseDrums(std::string_view word, std::vector<DrumHit>& drums) {
  static const std::map<char, Drum> kKit = {
      {'K', Drum::Kick},    {'S', Drum::Snare},  {'H', Drum::ClosedHat},
      {'O', Drum::OpenHat}, {'C', Drum::Crash},  {'P', Drum::Clap},
      {'T', Drum::HighTom}, {'M', Drum::MidTom}, {'L', Drum::LowTom}};
  drums.clear();
  // All letters of a word strike on the same step. One unknown letter rejects the whole word.
  for (char letter : word) {
    const char upper = char(std::toupper(static_cast<unsigned char>(letter)));
    const auto piece = kKit.find(upper);
    if (piece == kKit.end()) return false;
    drums.push_back({piece->second, letter == upper ? 0.9f : 0.45f});
  }
  return !drums.empty();
}

class ScoreParser {
 public:
  ScoreParser(std::string_view text, const std::string& origin) : text_(text), origin_(origin) {}

  Score parse() {
    std::istringstream lines{std::string(text_)};
    std::string line;
    while (std::getline(lines, line)) {
      ++lineNumber_;
      const size_t comment = line.find('#');
      // '#' also writes a sharp; a comment starts only at a '#' that follows
      // whitespace or opens the line.
      if (comment != std::string::npos &&
          (comment == 0 || std::isspace(static_cast<unsigned char>(line[comment - 1]))))
        line.erase(comment);
      const auto words = splitWords(line);
      if (words.empty()) continue;
      try {
        parseLine(line, words);
      } catch (const ParseError& error) {
        throw std::runtime_error(origin_ + ":" + std::to_string(lineNumber_) + ": " + error.what());
      }
    }
    // The last pattern may have no later pattern or song line to close it, so its lengths are
    // checked here. Does nothing if none is open.
    finishPattern();
    if (song_.empty()) throw std::runtime_error(origin_ + ": no song line");
    buildEvents();
    return std::move(score_);
  }

 private:
  void parseLine(const std::string& line, const std::vector<std::string>& words) {
    const std::string& key = words[0];
    // Tested before the keywords: a colon anywhere makes it a track line.
    if (line.find(':') != std::string::npos) return parseTrackLine(line);
    if (key == "title")
      score_.title = words.size() > 1 ? words[1] : "";
    else if (key == "tempo")
      score_.tempo = number(words, 1);
    else if (key == "steps")
      score_.stepsPerBeat = int(number(words, 1));
    else if (key == "bar")
      score_.beatsPerBar = int(number(words, 1));
    else if (key == "level")
      score_.levelDecibels = float(number(words, 1));
    else if (key == "echo") {
      score_.echoBeats = number(words, 1);
      score_.echoFeedback = float(number(words, 2));
    } else if (key == "reverb") {
      score_.reverbSize = float(number(words, 1));
      score_.reverbDamping = float(number(words, 2));
    } else if (key == "track")
      parseTrack(words);
    else if (key == "pattern")
      parsePattern(words);
    else if (key == "song")
      parseSong(words);
    else
      throw ParseError("unknown word '" + key + "'");
    // Runs after every line that is not a track line, so a bad value is reported where it was
    // written; the defaults pass. Steps and bar are already cut to whole numbers here, so 'steps
    // 0.5' counts as 0 and fails. secondsPerStep() divides by tempo and steps.
    if (score_.tempo <= 0.0 || score_.stepsPerBeat < 1 || score_.beatsPerBar < 1)
      throw ParseError("tempo, steps and bar must be positive");
    if (score_.echoBeats <= 0.0 || score_.echoFeedback >= 1.0f)
      throw ParseError("echo needs a positive delay and a feedback below 1");
  }

  // words[0] only names the setting in the error for a missing number. Callers holding a key and a
  // value pass them as a two-word list.
  static double number(const std::vector<std::string>& words, size_t index) {
    if (index >= words.size()) throw ParseError("'" + words[0] + "' needs a number");
    try {
      return std::stod(words[index]);
    } catch (const std::exception&) {
      throw ParseError("'" + words[index] + "' is no number");
    }
  }

  // track <name> <instrument> [volume=..] [pan=..] [echo=..] [reverb=..]
  //       [chorus=..] [arp=<steps>] [center=<note>]
  void parseTrack(const std::vector<std::string>& words) {
    if (words.size() < 3) throw ParseError("track needs a name and an instrument");
    TrackSettings track;
    track.name = words[1];
    track.instrument = words[2];
    // Made only to test the name and dropped at once; the renderer makes its own at its own sample
    // rate.
    if (!MakeInstrument(track.instrument, 44100.0))
      throw ParseError("unknown instrument '" + track.instrument + "'");
    for (size_t i = 3; i < words.size(); ++i) {
      const size_t equals = words[i].find('=');
      if (equals == std::string::npos)
        throw ParseError("expected key=value, got '" + words[i] + "'");
      const std::string key = words[i].substr(0, equals);
      const std::string value = words[i].substr(equals + 1);
      int midi = 0;
      // Takes a note name, E4 giving 64. Any other value falls through and ends in an error.
      if (key == "center" && parseNote(value, midi)) {
        track.center = midi;
        continue;
      }
      const float amount = float(number({key, value}, 1));
      if (key == "volume")
        track.volume = amount;
      else if (key == "pan")
        track.pan = amount;
      else if (key == "echo")
        track.echo = amount;
      else if (key == "reverb")
        track.reverb = amount;
      else if (key == "chorus")
        track.chorus = amount;
      else if (key == "arp")
        track.arpeggio = int(amount);
      else
        throw ParseError("unknown track setting '" + key + "'");
    }
    // Lookup by name returns the first match, so a second track of that name could never be
    // reached.
    if (trackIndex(track.name) >= 0) throw ParseError("track '" + track.name + "' given twice");
    score_.tracks.push_back(track);
  }

  // The index also keys Pattern::tracks and is stored in the events, so tracks may only be
  // appended, never reordered or removed. -1 means unknown.
  int trackIndex(const std::string& name) const {
    for (size_t i = 0; i < score_.tracks.size(); ++i)
      if (score_.tracks[i].name == name) return int(i);
    return -1;
  }

  // pattern <name> <bars> [like <other>]
  void parsePattern(const std::vector<std::string>& words) {
    // Closes the pattern before, so a 'like' copies from rows whose lengths are already checked.
    finishPattern();
    if (words.size() != 3 && !(words.size() == 5 && words[3] == "like"))
      throw ParseError("write 'pattern <name> <bars>' or 'pattern <name> <bars> like <other>'");
    if (patterns_.count(words[1])) throw ParseError("pattern '" + words[1] + "' given twice");
    current_ = words[1];
    Pattern pattern;
    const int bars = int(number(words, 2));
    if (bars < 1) throw ParseError("a pattern needs at least one bar");
    // Fixed with the bar and steps values in force now: 2 bars of 4 beats with 4 steps give 32. A
    // later header line does not change it.
    pattern.steps = bars * score_.beatsPerBar * score_.stepsPerBeat;
    if (words.size() == 5) {
      const auto base = patterns_.find(words[4]);
      if (base == patterns_.end()) throw ParseError("unknown pattern '" + words[4] + "'");
      if (base->second.steps != pattern.steps)
        throw ParseError("'like' needs a pattern of equal length");
      pattern.tracks = base->second.tracks;
    }
    patterns_[current_] = pattern;
    // The copied rows count as inherited until this pattern writes the track itself.
    inherited_.clear();
    for (const auto& [track, cells] : pattern.tracks) inherited_.push_back(track);
    patternLine_ = lineNumber_;
  }

  // Checks that each written track fills the pattern, then closes it. Tracks left out are fine and
  // stay silent. The error points to the line that opened the pattern, because the current line is
  // already past it.
  void finishPattern() {
    if (current_.empty()) return;
    const Pattern& pattern = patterns_[current_];
    for (const auto& [track, cells] : pattern.tracks) {
      if (int(cells.size()) != pattern.steps)
        throw std::runtime_error(origin_ + ":" + std::to_string(patternLine_) + ": pattern '" +
                                 current_ + "' track '" + score_.tracks[track].name + "' has " +
                                 std::to_string(cells.size()) + " steps, expected " +
                                 std::to_string(pattern.steps));
    }
    current_.clear();
  }

  // <track>[/<steps per word>]: words...
  void parseTrackLine(const std::string& line) {
    if (current_.empty()) throw ParseError("a track line must be inside a pattern");
    const size_t colon = line.find(':');
    const auto head = splitWords(line.substr(0, colon));
    if (head.size() != 1) throw ParseError("expected '<track>: notes'");
    std::string name = head[0];
    int wordSteps = 1;
    if (const size_t slash = name.find('/'); slash != std::string::npos) {
      // With 'lead/4', C4 becomes a sound and three holds, '.' four rests and '-' four holds.
      wordSteps = int(number({name, name.substr(slash + 1)}, 1));
      name.erase(slash);
      if (wordSteps < 1) throw ParseError("steps per word must be at least 1");
    }
    const int track = trackIndex(name);
    if (track < 0) throw ParseError("unknown track '" + name + "'");
    Pattern& pattern = patterns_[current_];
    // Creates the row even if no words follow; finishPattern() then reports it as having 0 steps.
    auto& cells = pattern.tracks[track];
    // Only the first line for an inherited track clears it. Later lines append, so a long row can
    // be split over several lines.
    if (const auto was = std::find(inherited_.begin(), inherited_.end(), track);
        was != inherited_.end()) {
      cells.clear();  // a 'like' pattern replaces a track it writes
      inherited_.erase(was);
    }
    const bool isDrums = score_.tracks[track].instrument == "drums";
    for (const std::string& word : splitWords(line.substr(colon + 1))) {
      // Bar lines are for the reader's eye and take no step; their positions are not checked.
      if (word == "|") continue;
      Cell cell;
      // What the word's remaining steps become. Notes and chords ring through them, while drum
      // hits are followed by rests.
      Cell::Kind fill = Cell::Kind::Rest;
      if (word == ".") {
      } else if (word == "-") {
        cell.kind = Cell::Kind::Hold;
        fill = Cell::Kind::Hold;
      } else {
        cell.kind = Cell::Kind::Sound;
        std::string body = word;
        // Drum words show loudness by letter case, so '!' is left on them and rejected as an
        // unknown letter. A lone '!' leaves an empty body, which is neither note nor chord.
        if (!isDrums && body.back() == '!') {
          cell.velocity = 1.0f;
          body.pop_back();
        }
        int midi = 0;
        if (isDrums) {
          if (!parseDrums(body, cell.drums))
            throw ParseError("'" + word + "' is no drum word (K S H O C P T M L)");
        } else if (parseNote(body, midi)) {
          cell.pitches = {midi};
          fill = Cell::Kind::Hold;
        } else if (parseChord(body, score_.tracks[track].center, cell.pitches)) {
          cell.chord = true;
          fill = Cell::Kind::Hold;
        } else {
          throw ParseError("'" + word + "' is no note, chord, '.' or '-'");
        }
      }
      cells.push_back(cell);
      for (int i = 1; i < wordSteps; ++i) {
        Cell rest;
        rest.kind = fill;
        cells.push_back(rest);
      }
    }
  }

  // song <pattern>[*<times>] ...
  void parseSong(const std::vector<std::string>& words) {
    // Closes the open pattern, so a track line after this needs a new pattern line first.
    finishPattern();
    for (size_t i = 1; i < words.size(); ++i) {
      std::string name = words[i];
      int times = 1;
      // 'A*2' adds A twice; a count of zero or less adds nothing. Further song lines continue the
      // same song.
      if (const size_t star = name.find('*'); star != std::string::npos) {
        times = int(number({name, name.substr(star + 1)}, 1));
        name.erase(star);
      }
      if (!patterns_.count(name)) throw ParseError("unknown pattern '" + name + "'");
      for (int t = 0; t < times; ++t) song_.push_back(name);
    }
  }

  void buildEvents() {
    int total = 0;
    for (const auto& name : song_) total += patterns_[name].steps;
    score_.totalSteps = total;
    for (size_t track = 0; track < score_.tracks.size(); ++track) {
      std::vector<Cell> timeline;
      timeline.reserve(total);
      for (const auto& name : song_) {
        const Pattern& pattern = patterns_[name];
        const auto cells = pattern.tracks.find(int(track));
        // A track missing from the pattern gets default cells, which are rests, so all tracks stay
        // aligned.
        if (cells == pattern.tracks.end())
          timeline.resize(timeline.size() + pattern.steps);
        else
          timeline.insert(timeline.end(), cells->second.begin(), cells->second.end());
      }
      // Patterns are joined before events are made, so a '-' opening one pattern prolongs the note
      // that ended the one before. Nothing is carried from the song's end to its start.
      addTrackEvents(int(track), timeline);
    }
  }

  void addTrackEvents(int track, const std::vector<Cell>& timeline) {
    const int arpeggio = score_.tracks[track].arpeggio;
    for (size_t step = 0; step < timeline.size(); ++step) {
      const Cell& cell = timeline[step];
      if (cell.kind != Cell::Kind::Sound) continue;
      int length = 1;
      // A sound followed by two holds and a rest has length 3.
      while (step + length < timeline.size() && timeline[step + length].kind == Cell::Kind::Hold)
        ++length;
      if (arpeggio > 0 && cell.chord) {
        // The chord, then the same chord an octave up. Its tones span less than an octave, so the
        // line keeps rising: 60, 64, 69, 72, 76, 81.
        std::vector<int> climb = cell.pitches;
        for (int pitch : cell.pitches) climb.push_back(pitch + 12);
        // With arp=2 and a length of 5, notes start at 0, 2 and 4 and last 2, 2 and 1 steps, so
        // the last one never outlasts the chord. After the top note the climb starts over. The
        // first note is accented, 0.8 against 0.64 for the rest.
        for (int at = 0, note = 0; at < length; at += arpeggio, ++note) {
          ScoreEvent event{track,
                           int(step) + at,
                           std::min(arpeggio, length - at),
                           {climb[note % climb.size()]},
                           {},
                           note == 0 ? cell.velocity : cell.velocity * 0.8f};
          score_.events.push_back(event);
        }
        continue;
      }
      // Events end up grouped by track and ordered by step within it, not by time across the whole
      // score.
      score_.events.push_back({track, int(step), length, cell.pitches, cell.drums, cell.velocity});
    }
  }

  // A view, so the caller's text must stay alive until parse() returns.
  std::string_view text_;
  std::string origin_;
  int lineNumber_ = 0;
  int patternLine_ = 0;
  Score score_;
  std::map<std::string, Pattern> patterns_;
  // Name of the open pattern; empty when none is open.
  std::string current_;
  std::vector<int> inherited_;
  std::vector<std::string> song_;
};

}  // namespace

// A new parser for every call, since parse() moves the score out and leaves its state used up.
Score ParseScore(std::string_view text, const std::string& origin) {
  return ScoreParser(text, origin).parse();
}

}  // namespace synth
