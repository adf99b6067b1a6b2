// The pace a replay keeps: the recording's lag before each frame ("N lag
// L": frame N comes L ms after the one before it), and how late the page
// showed each frame against it.

// A frame shown this much later than the recording asks was held up:
// the main thread was busy when it was due. Less is the pace falling
// between two of the screen's refreshes.
export const LATE_MS = 17;

export function recordedLags(keysText) {
  const lags = new Map();
  for (const line of keysText.split('\n')) {
    const lag = /^(\d+) lag (\d+)$/.exec(line.trim());
    if (lag) lags.set(Number(lag[1]), Number(lag[2]));
  }
  return lags;
}

// `shownAt[i]`: when frame `firstFrame + i` was shown. Returns, for each
// frame after the first, how much later than the recording's lag it came.
export function latenessAgainst(lags, shownAt, firstFrame) {
  return shownAt.slice(1).map((t, i) => t - shownAt[i] - (lags.get(firstFrame + i + 1) ?? 0));
}

// The frames a second the recording itself keeps over the same frames.
export function recordedRate(lags, firstFrame, count) {
  let ms = 0;
  for (let frame = firstFrame + 1; frame < firstFrame + count; ++frame) ms += lags.get(frame) ?? 0;
  return ms > 0 ? ((count - 1) * 1000) / ms : 0;
}
