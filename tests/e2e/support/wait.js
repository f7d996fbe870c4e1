// Polling with a deadline: the end-to-end tests wait for conditions, never for fixed times.

export function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

// Calls `probe` until it returns something other than undefined, null or false, and returns
// that. Past the deadline it fails with `what` and the last value or failure seen, which is
// usually what the test needs to know. A failure marked `final` ends the wait at once.
export async function waitFor(what, probe, { timeoutMs = 20_000, intervalMs = 100 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last = "nothing yet";
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== null && value !== false) return value;
      last = JSON.stringify(value);
    } catch (failure) {
      if (failure?.final) throw failure;
      last = failure?.message ?? String(failure);
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what} (last: ${last})`);
    }
    await sleep(intervalMs);
  }
}

// What `promise` settles to, or `onTimeout` if it takes longer than `milliseconds`; the timer
// does not outlive the wait, so it cannot hold the test process open.
export async function within(milliseconds, promise, onTimeout = null) {
  let timer;
  const timeout = new Promise((resolve) => {
    timer = setTimeout(() => resolve(onTimeout), milliseconds);
  });
  try {
    return await Promise.race([promise, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

// A failure that no further waiting can mend, such as the program having ended.
export function finalFailure(message) {
  const failure = new Error(message);
  failure.final = true;
  return failure;
}
