"use strict";

// The offline page's script, run against a stubbed page: document, location, fetch and a fake
// clock. ctest hands over the built pages (TALVEX_OFFLINE_DIR) and the app host they were built
// with; run by hand, the checked-in script is used with the default app host written in.

const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const APP_HOST = process.env.TALVEX_APP_HOST ?? "https://app.talvex.example/";
const builtDir = process.env.TALVEX_OFFLINE_DIR;
const pagesDir = builtDir ?? path.join(__dirname, "..", "..", "..", "offline");
const built = (text) => (builtDir ? text : text.replaceAll("@APP_HOST@", APP_HOST));
const script = built(fs.readFileSync(path.join(pagesDir, "offline.js"), "utf8"));
const html = fs.readFileSync(path.join(pagesDir, "index.html"), "utf8");

const settle = () => new Promise((resolve) => setImmediate(resolve));

// Loads the script into a fresh page. `answer(url)` gives the fetch's promise.
function openPage({ search = "", answer = () => Promise.reject(new TypeError("Failed to fetch")) } = {}) {
  let now = 0;
  let nextId = 1;
  const timers = new Map();
  const clickListeners = [];
  const page = {
    status: { textContent: "Trying again…" },
    fetches: [],
    replaced: [],
    armed: [],
    cleared: [],
    get now() {
      return now;
    },
    click() {
      clickListeners.forEach((listener) => listener());
    },
    // Runs every timer due within `ms`, letting each probe's answer arrive before the next.
    async advance(ms) {
      const until = now + ms;
      for (;;) {
        const due = [...timers].filter(([, t]) => t.due <= until).sort((a, b) => a[1].due - b[1].due)[0];
        if (!due) break;
        timers.delete(due[0]);
        now = due[1].due;
        due[1].run();
        await settle();
      }
      now = until;
    },
  };
  const retry = {
    addEventListener(type, listener) {
      assert.equal(type, "click");
      clickListeners.push(listener);
    },
  };
  const sandbox = {
    document: { getElementById: (id) => ({ next: page.status, retry })[id] ?? null },
    location: { search, replace: (url) => page.replaced.push(url) },
    fetch: (url, init) => {
      page.fetches.push({ url, mode: init.mode, cache: init.cache, at: now });
      return answer(url);
    },
    setTimeout: (run, ms) => {
      const id = nextId++;
      timers.set(id, { run, due: now + ms });
      page.armed.push(ms);
      return id;
    },
    clearTimeout: (id) => {
      page.cleared.push(id);
      timers.delete(id);
    },
    URL,
    URLSearchParams,
  };
  vm.runInContext(script, vm.createContext(sandbox));
  return page;
}

test("the page holds the elements the script drives", () => {
  assert.match(html, /^<!DOCTYPE html>/);
  assert.match(html, /<p id="next" class="dim">Trying again…<\/p>/);
  assert.match(html, /<button id="retry" type="button">Try now<\/button>/);
  assert.match(html, /<script src="offline.js" defer><\/script>/);
  assert.match(html, /<title>Talvex Terminal — offline<\/title>/);
});

test("the script is built with the app host", () => {
  assert.ok(script.includes(`const DEFAULT = "${APP_HOST}";`));
});

test("the first probe comes 2 s after load, with no-cors and no-store", async () => {
  const page = openPage();
  assert.equal(page.status.textContent, "Trying again in 2 s");
  assert.deepEqual(page.armed, [2000]);
  await page.advance(1999);
  assert.equal(page.fetches.length, 0);
  await page.advance(1);
  assert.equal(page.fetches.length, 1);
  assert.deepEqual(page.fetches[0], { url: APP_HOST, mode: "no-cors", cache: "no-store", at: 2000 });
});

test("failed probes are spaced 2, 4, 8, 16, 30, 30 s", async () => {
  let fail;
  const page = openPage({ answer: () => new Promise((_, reject) => (fail = reject)) });
  const waits = [2, 4, 8, 16, 30, 30, 30];
  for (const [i, wait] of waits.entries()) {
    assert.equal(page.status.textContent, `Trying again in ${wait} s`);
    await page.advance(wait * 1000 - 1);
    assert.equal(page.fetches.length, i, `no probe before ${wait} s`);
    await page.advance(1);
    assert.equal(page.fetches.length, i + 1);
    assert.equal(page.status.textContent, "Trying…");
    fail(new TypeError("Failed to fetch"));
    await settle();
  }
  assert.deepEqual(page.armed, [...waits, 30].map((s) => s * 1000));
  assert.deepEqual(page.replaced, []);
});

test("Try now probes at once and starts the waits again at 2 s", async () => {
  const page = openPage();
  await page.advance(2000 + 4000);  // two failed probes: 8 s armed
  assert.equal(page.status.textContent, "Trying again in 8 s");
  assert.equal(page.fetches.length, 2);

  page.click();
  assert.equal(page.fetches.length, 3);
  assert.equal(page.status.textContent, "Trying…");
  assert.equal(page.cleared.at(-1), page.armed.length, "the armed timer is cancelled");
  await settle();
  assert.equal(page.status.textContent, "Trying again in 2 s");

  await page.advance(2000);
  assert.equal(page.fetches.length, 4);
  assert.equal(page.status.textContent, "Trying again in 4 s");
  // The cancelled 8 s timer never fires: the next probe is the 4 s one.
  await page.advance(3999);
  assert.equal(page.fetches.length, 4);
  assert.deepEqual(page.fetches.map((f) => f.at), [2000, 6000, 6000, 8000]);
});

test("a 502 answer counts: the page goes back to the address", async () => {
  const page = openPage({ answer: () => Promise.resolve({ status: 502, ok: false, type: "opaque" }) });
  await page.advance(2000);
  assert.deepEqual(page.replaced, [APP_HOST]);
  assert.equal(page.armed.length, 1, "no further probe");
  assert.equal(page.status.textContent, "Trying…");
});

const origin = new URL(APP_HOST);
const form = (value) => "?retry=" + new URLSearchParams({ value }).toString().slice("value=".length);

for (const [name, search, expected] of [
  ["no query", "", APP_HOST],
  ["no retry", "?other=https%3A%2F%2Fapp.example%2F", APP_HOST],
  ["an empty retry", "?retry=", APP_HOST],
  ["a javascript: address", form("javascript:alert(1)"), APP_HOST],
  ["a mailto: address", form("mailto:someone@example.com"), APP_HOST],
  ["a data: address", form("data:text/html,<p>x</p>"), APP_HOST],
  ["a file: address", form("file:///etc/passwd"), APP_HOST],
  ["a relative address", form("/desk?id=7"), APP_HOST],
  ["garbage", "?retry=%%%ZZ%FF", APP_HOST],
  ["an address that does not parse", form("https://[::1"), APP_HOST],
  ["an app-host address with path and query", form(`${origin.origin}/desk?id=7&q=a b#top`),
    `${origin.origin}/desk?id=7&q=a%20b#top`],
  ["an app-host address, normalised", form(`${origin.protocol.toUpperCase()}//${origin.host.toUpperCase()}/a/../desk?id=7`),
    `${origin.origin}/desk?id=7`],
  ["the first of two retry values", form(`${origin.origin}/one`) + "&retry=" + encodeURIComponent(`${origin.origin}/two`),
    `${origin.origin}/one`],
  ["an http address", form("http://other.example/x"), "http://other.example/x"],
]) {
  test(`retry with ${name} probes and returns to ${expected}`, async () => {
    const page = openPage({ search, answer: () => Promise.resolve({ status: 200 }) });
    await page.advance(2000);
    assert.deepEqual(page.fetches.map((f) => f.url), [expected]);
    assert.deepEqual(page.replaced, [expected]);
  });
}
