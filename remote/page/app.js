// The remote's page: pairs this browser with Harvel by its code, then shows
// the download list and sends the user's actions to the remote's API on
// this origin. Every text shown is the English key of the translation table
// that api/texts answers: in the markup as data-t (content) or data-label
// (accessible label and tooltip), here as the first argument of t(), fill()
// or unit(), and the status words in statusLooks.
"use strict";

const tokenKey = "qrv-token";
// The largest .torrent taken; the remote refuses more.
const largestTorrent = 10 * 1024 * 1024;
const pollWait = 1500;
const longestPollWait = 10000;
// The remote waits up to 5 s for the program's answer before it says so:
// a call unanswered well past that finds no program (a stopped or sleeping
// computer keeps the connection open and silent). An upload may take the
// remote's 60 s for a body.
const callTimeout = 10000;
const uploadTimeout = 70000;
const toastTime = 3000;
const badToastTime = 6000;
// A paused download stops a moment later, and until it has the program
// skips its removal: the removal is tried again meanwhile.
const removalTries = 20;
const removalRetryWait = 250;
// Marks kept per call name, so a long visit does not pile them up.
const keptMarks = 100;

// The status words of the list, each with the look of its state.
const statusLooks = new Map([
  ["Queued", ""],
  ["Downloading", "accent"],
  ["Stopped", ""],
  ["Complete", "good"],
  ["Error", "bad"],
]);

// The first match in the user agent names the device.
const deviceNames = [
  ["iPhone", "iPhone"], ["iPad", "iPad"], ["Android", "Android"], ["Windows", "Windows"],
  ["Mac OS X", "Mac"], ["Macintosh", "Mac"], ["CrOS", "ChromeOS"], ["Linux", "Linux"],
];

const page = {
  token: null,
  texts: {},
  lang: "en",
  filter: "all",
  lastList: null,
  pollTimer: null,
  failures: 0,
  chosenFile: null,
  rows: new Map(),
  pendingRemoval: null,
  pairCode: "",
  toastTimer: null,
};

const byId = (id) => document.getElementById(id);

function make(tag, className) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  return element;
}

// Storage may be refused (private modes, blocked sites): the pairing then
// lasts for this visit.
function readToken() {
  try {
    return window.localStorage.getItem(tokenKey);
  } catch {
    return null;
  }
}

function storeToken(token) {
  try {
    window.localStorage.setItem(tokenKey, token);
  } catch {
    // kept in memory only
  }
}

function dropStoredToken() {
  try {
    window.localStorage.removeItem(tokenKey);
  } catch {
    // nothing was stored
  }
}

// ----- texts and numbers -----

function t(key) {
  const text = Object.prototype.hasOwnProperty.call(page.texts, key) ? page.texts[key] : "";
  return typeof text === "string" && text !== "" ? text : key;
}

function fill(key, values) {
  return t(key).replace(/\{(\w+)\}/g, (whole, name) =>
    Object.prototype.hasOwnProperty.call(values, name) ? String(values[name]) : whole);
}

function unit(template, numberText) {
  const key = "unit:" + template;
  const text = t(key);
  return (text === key ? template : text).replace("{n}", () => numberText);
}

const formats = new Map();

function number(value, decimals) {
  try {
    let format = formats.get(decimals);
    if (!format) {
      format = new Intl.NumberFormat(page.lang, {
        minimumFractionDigits: decimals, maximumFractionDigits: decimals, numberingSystem: "latn",
      });
      formats.set(decimals, format);
    }
    return format.format(value);
  } catch {
    return value.toFixed(decimals);
  }
}

function size(bytes) {
  if (bytes === null || bytes === undefined) return "?";
  if (bytes < 1048576) return unit("{n} KB", number(bytes / 1024, bytes < 10240 ? 1 : 0));
  if (bytes < 1073741824) return unit("{n} MB", number(bytes / 1048576, 1));
  return unit("{n} GB", number(bytes / 1073741824, 2));
}

function speed(bytesPerSecond) {
  if (bytesPerSecond < 1048576) return unit("{n} KB/sec", number(bytesPerSecond / 1024, 1));
  return unit("{n} MB/sec", number(bytesPerSecond / 1048576, 1));
}

// ----- the API -----

class CallFailure extends Error {
  constructor(code, answer) {
    super(code || "no answer");
    this.code = code;
    this.answer = answer;
  }
}

function mark(name) {
  if (performance.getEntriesByName(name, "mark").length >= keptMarks) performance.clearMarks(name);
  performance.mark(name);
}

// One call of api/NAME: `json` goes as a JSON body, `bytes` as a body of
// `type`; `post` makes a call without a body a POST.
async function call(name, {json, bytes, type, post = false, query = "", timeout = callTimeout} = {}) {
  const headers = {};
  if (page.token) headers.Authorization = "Bearer " + page.token;
  let body;
  if (json !== undefined) {
    headers["Content-Type"] = "application/json";
    body = JSON.stringify(json);
  } else if (bytes !== undefined) {
    headers["Content-Type"] = type;
    body = bytes;
  }
  const method = body !== undefined || post ? "POST" : "GET";
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeout);
  let response;
  let answer = null;
  mark(name + " sent");
  try {
    response = await fetch("api/" + name + query, {
      method, headers, body, cache: "no-store", credentials: "omit", signal: abort.signal,
    });
    try {
      answer = await response.json();
    } catch {
      answer = null;
    }
  } catch {
    throw new CallFailure(null, null);
  } finally {
    clearTimeout(timer);
    mark(name + " ended");
  }
  if (response.status === 401) {
    signOut();
    throw new CallFailure("not-paired", answer);
  }
  const failed = answer !== null && typeof answer === "object" && answer.error;
  if (response.status < 200 || response.status > 299 || failed) {
    const code = answer !== null && typeof answer === "object" && answer.code ? String(answer.code) : null;
    throw new CallFailure(code || String(response.status), answer);
  }
  return answer;
}

function failureCode(failure) {
  return failure instanceof CallFailure ? failure.code : null;
}

// ----- start -----

async function loadTexts() {
  const asked = navigator.languages && navigator.languages.length ? navigator.languages.join(",") : "en";
  try {
    const response = await fetch("api/texts?lang=" + encodeURIComponent(asked), {cache: "no-store"});
    const answer = await response.json();
    if (!response.ok || answer === null || typeof answer !== "object") return;
    page.texts = answer.texts !== null && typeof answer.texts === "object" ? answer.texts : {};
    page.lang = typeof answer.lang === "string" && answer.lang !== "" ? answer.lang : "en";
    formats.clear();
    document.documentElement.lang = page.lang;
    document.documentElement.dir = answer.rtl === true ? "rtl" : "ltr";
  } catch {
    // English as written
  }
}

function translateStatic() {
  for (const element of document.querySelectorAll("[data-t]")) element.textContent = t(element.dataset.t);
  for (const element of document.querySelectorAll("[data-label]")) {
    const label = t(element.dataset.label);
    element.setAttribute("aria-label", label);
    element.title = label;
  }
}

// The pairing QR code's link carries the code in the fragment; it leaves
// the address bar at once and goes nowhere but the code field.
function takePairingFragment() {
  const found = /^#pair=(\d{8})$/.exec(window.location.hash);
  if (!found) return;
  page.pairCode = found[1].slice(0, 4) + " " + found[1].slice(4);
  window.history.replaceState(null, "", window.location.pathname + window.location.search);
}

async function start() {
  page.token = readToken();
  takePairingFragment();
  wireEvents();
  await loadTexts();
  translateStatic();
  if (page.token) showMain();
  else showPairing();
}

// ----- pairing -----

function guessDeviceName(agent) {
  const found = deviceNames.find(([marker]) => agent.includes(marker));
  return found ? found[1] : "";
}

function showPairing() {
  stopPolling();
  byId("main").hidden = true;
  byId("menu").hidden = true;
  closeMenu();
  byId("summary").textContent = "";
  byId("pair").hidden = false;
  const name = byId("name");
  const code = byId("code");
  if (!name.value) name.value = guessDeviceName(navigator.userAgent);
  if (page.pairCode) {
    code.value = page.pairCode;
    page.pairCode = "";
  }
  (code.value ? name : code).focus();
}

function pairingError(failure) {
  const code = failureCode(failure);
  if (code === "wrong-code") {
    const left = failure.answer !== null && typeof failure.answer === "object" ? failure.answer.left : undefined;
    if (typeof left === "number" && left > 0) return fill("Wrong code. Tries left: {n}", {n: number(left, 0)});
    return t("Wrong code. Show a new code in Harvel and try again.");
  }
  if (code === "no-code") return t("Harvel shows no code now. Click Pair a device there first.");
  if (code === "too-soon") return t("Wait a moment, then try again.");
  return t("Harvel does not answer. Check that it is running and on the same network.");
}

async function submitPairing(event) {
  event.preventDefault();
  const error = byId("pair-error");
  error.textContent = "";
  try {
    const answer = await call("pair", {json: {code: byId("code").value, name: byId("name").value}});
    if (answer === null || typeof answer.token !== "string" || answer.token === "") throw new CallFailure(null, null);
    page.token = answer.token;
    storeToken(page.token);
    byId("code").value = "";
    showMain();
  } catch (failure) {
    error.textContent = pairingError(failure);
  }
}

function signOut() {
  page.token = null;
  dropStoredToken();
  showPairing();
}

// ----- the list and its polling -----

function showMain() {
  byId("pair").hidden = true;
  byId("main").hidden = false;
  byId("menu").hidden = false;
  refresh();
}

function stopPolling() {
  clearTimeout(page.pollTimer);
  page.pollTimer = null;
}

function schedule() {
  stopPolling();
  if (document.visibilityState !== "visible" || !page.token) return;
  const wait = page.failures === 0 ? pollWait : Math.min(longestPollWait, pollWait * (page.failures + 1));
  page.pollTimer = setTimeout(refresh, wait);
}

async function refresh() {
  if (!page.token) return;
  try {
    const answer = await call("list");
    if (answer === null || typeof answer !== "object") throw new CallFailure(null, null);
    page.failures = 0;
    byId("offline").hidden = true;
    page.lastList = answer;
    draw();
  } catch (failure) {
    if (failureCode(failure) === "not-paired") return;
    page.failures += 1;
    byId("offline").textContent = t("Harvel does not answer. Trying again...");
    byId("offline").hidden = false;
  }
  schedule();
}

function arrayOf(value) {
  return Array.isArray(value) ? value : [];
}

function draw() {
  const list = page.lastList;
  if (!list) return;
  const downloads = arrayOf(list.downloads);
  const queues = arrayOf(list.queues);
  const parts = [];
  if (downloads.some((download) => download.status === "Downloading")) parts.push(speed(Number(list.speed) || 0));
  if (list.free !== null && list.free !== undefined) parts.push(fill("{size} free", {size: size(list.free)}));
  byId("summary").textContent = parts.join(" · ");
  setChoices(byId("category"), [["", t("Automatic (by file type)")],
    ...arrayOf(list.categories).map((category) => [String(category.key), t(String(category.name))])]);
  setChoices(byId("when"), [["", t("Start now")],
    ...queues.map((queue) => [String(queue.name), fill("Wait in {queue}", {queue: t(String(queue.name))})])]);
  drawQueues(queues);
  drawRows(downloads);
}

// A choice keeps its options, and so the user's pick, while they stay the same.
function setChoices(select, options) {
  const shown = Array.from(select.options, (option) => [option.value, option.textContent]);
  if (JSON.stringify(shown) === JSON.stringify(options)) return;
  const chosen = select.value;
  select.replaceChildren(...options.map(([value, label]) => {
    const option = make("option");
    option.value = value;
    option.textContent = label;
    return option;
  }));
  if (options.some(([value]) => value === chosen)) select.value = chosen;
}

function drawQueues(queues) {
  byId("queues").replaceChildren(...queues.map((queue) => {
    const running = queue.running === true;
    const chip = make("span", running ? "chip running" : "chip");
    const label = make("span");
    label.textContent = t(String(queue.name)) + " (" + number(arrayOf(queue.ids).length, 0) + ")";
    const button = make("button", "chip-button");
    button.type = "button";
    button.textContent = running ? t("Stop") : t("Start");
    button.addEventListener("click", () => switchQueue(String(queue.name), !running));
    chip.append(label, button);
    return chip;
  }));
}

function shownNow(download) {
  if (page.filter === "all") return true;
  return (download.status === "Complete") === (page.filter === "done");
}

function drawRows(downloads) {
  const list = byId("list");
  const kept = new Map();
  const shown = downloads.filter(shownNow);
  for (const download of shown) {
    const id = String(download.id);
    const row = page.rows.get(id) || kept.get(id) || makeRow(id);
    fillRow(row, download);
    list.append(row.element);
    kept.set(id, row);
  }
  for (const [id, row] of page.rows) if (!kept.has(id)) row.element.remove();
  page.rows = kept;
  byId("empty").hidden = shown.length > 0;
}

function makeRow(id) {
  const row = {element: make("div", "row")};
  const top = make("div", "row-top");
  row.name = make("span", "name");
  row.name.dir = "auto";
  row.state = make("span", "state");
  top.append(row.name, row.state);
  row.track = make("div", "track");
  row.fill = make("div", "fill");
  row.track.append(row.fill);
  const bottom = make("div", "row-bottom");
  row.detail = make("span", "detail");
  row.toggle = make("button", "row-button");
  row.toggle.type = "button";
  row.toggle.addEventListener("click", () => startOrPause(id));
  const remove = make("button", "row-button remove");
  remove.type = "button";
  remove.textContent = "×";
  remove.setAttribute("aria-label", t("Remove"));
  remove.title = t("Remove");
  remove.addEventListener("click", () => askRemoval(id));
  bottom.append(row.detail, row.toggle, remove);
  row.error = make("div", "row-error");
  row.element.append(top, row.track, bottom, row.error);
  return row;
}

function fillRow(row, download) {
  const status = String(download.status);
  const complete = status === "Complete";
  const downloading = status === "Downloading";
  const done = Number(download.downloaded) || 0;
  const known = typeof download.size === "number" && download.size > 0;
  row.name.textContent = download.file === undefined || download.file === null ? "" : String(download.file);
  row.state.textContent = t(status);
  row.state.className = "state " + (statusLooks.get(status) || "");
  const percent = known ? Math.min(100, (100 * done) / download.size) : complete ? 100 : 0;
  row.fill.style.width = percent + "%";
  row.track.hidden = complete;
  let detail;
  if (complete) {
    detail = size(known ? download.size : done);
  } else if (known) {
    detail = number(percent, 1) + " % · " + fill("{done} of {size}", {done: size(done), size: size(download.size)});
  } else {
    detail = size(done);
  }
  const rate = Number(download.speed) || 0;
  if (downloading && rate > 0) detail += " · " + speed(rate);
  row.detail.textContent = detail;
  row.toggle.hidden = complete;
  row.toggle.textContent = downloading ? t("Pause") : t("Start");
  const error = download.error ? String(download.error) : "";
  row.error.textContent = error;
  row.error.hidden = error === "";
}

function chooseTab(tab) {
  page.filter = tab.dataset.filter;
  for (const other of document.querySelectorAll("[role=tab]")) {
    other.setAttribute("aria-selected", other === tab ? "true" : "false");
  }
  draw();
}

// ----- actions -----

function findDownload(id) {
  return arrayOf(page.lastList && page.lastList.downloads).find((download) => String(download.id) === id);
}

async function act(action, download) {
  return call("act", {json: {action, ids: [download.id]}});
}

async function startOrPause(id) {
  const download = findDownload(id);
  if (!download) return;
  try {
    await act(download.status === "Downloading" ? "pause" : "start", download);
  } catch {
    toast(t("Harvel could not do it."), true);
  }
  refresh();
}

function askRemoval(id) {
  const download = findDownload(id);
  if (!download) return;
  page.pendingRemoval = download;
  byId("confirm-text").textContent = fill("Remove {name} from the list?", {name: download.file ?? ""});
  byId("confirm-file").checked = false;
  const dialog = byId("confirm");
  dialog.returnValue = "";
  dialog.showModal();
}

async function removalClosed() {
  const download = page.pendingRemoval;
  page.pendingRemoval = null;
  if (!download || byId("confirm").returnValue !== "remove") return;
  const action = byId("confirm-file").checked ? "delete" : "remove";
  try {
    let answer;
    if (download.status === "Downloading") {
      await act("pause", download);
      for (let tries = 1; ; tries += 1) {
        answer = await act(action, download);
        if (answer === null || arrayOf(answer.skipped).length === 0 || tries === removalTries) break;
        await new Promise((resolve) => setTimeout(resolve, removalRetryWait));
      }
    } else {
      answer = await act(action, download);
    }
    if (answer !== null && arrayOf(answer.skipped).length > 0) toast(t("Harvel could not do it."), true);
  } catch {
    toast(t("Harvel could not do it."), true);
  }
  refresh();
}

async function switchQueue(name, startIt) {
  try {
    await call("queue", {json: {name, start: startIt}});
  } catch {
    toast(t("Harvel could not do it."), true);
  }
  refresh();
}

function forgetFile() {
  page.chosenFile = null;
  byId("file").value = "";
  byId("file-name").hidden = true;
}

function chooseFile() {
  const file = byId("file").files[0];
  page.chosenFile = null;
  byId("file-name").hidden = true;
  if (!file) return;
  if (file.size > largestTorrent) {
    toast(t("This file is too large to be a torrent."), true);
    byId("file").value = "";
    return;
  }
  page.chosenFile = file;
  byId("url").value = "";
  byId("file-name").textContent = file.name;
  byId("file-name").hidden = false;
}

function addFailureText(code, answer) {
  if (code === "unsupported") return t("Harvel cannot download this address.");
  if (code === "not-a-torrent") return t("This is not a torrent file.");
  if (code === "refused-torrent") return fill("Harvel refused this torrent: {reason}", {reason: answer.error});
  if (code === "not-paired") return "";
  return t("Harvel could not add it.");
}

async function submitAdd(event) {
  event.preventDefault();
  const category = byId("category").value;
  const queue = byId("when").value;
  const startNow = queue === "";
  const url = byId("url").value.trim();
  const file = page.chosenFile;
  if (!url && !file) {
    byId("url").focus();
    return;
  }
  const button = byId("add-button");
  button.disabled = true;
  try {
    const answer = file
      ? await call("torrent", {
        query: "?" + new URLSearchParams({category, queue, start: String(startNow)}),
        bytes: file, type: "application/x-bittorrent", timeout: uploadTimeout,
      })
      : await call("add", {json: {url, category, queue, start: startNow}});
    const pending = answer !== null && typeof answer === "object" && answer.pending;
    toast(pending ? t("Added. Harvel is reading the torrent: it joins the list in a moment.") : t("Added."));
    byId("url").value = "";
    forgetFile();
  } catch (failure) {
    const text = addFailureText(failureCode(failure), failure instanceof CallFailure ? failure.answer : null);
    if (text) toast(text, true);
  }
  button.disabled = false;
  refresh();
}

// ----- menu and toast -----

function closeMenu() {
  byId("menu-list").hidden = true;
  byId("menu").setAttribute("aria-expanded", "false");
}

function toggleMenu(event) {
  event.stopPropagation();
  const opening = byId("menu-list").hidden;
  byId("menu-list").hidden = !opening;
  byId("menu").setAttribute("aria-expanded", opening ? "true" : "false");
}

async function forgetDevice() {
  if (!window.confirm(t("Forget this device? It needs a new code to connect again."))) return;
  try {
    await call("forget", {post: true});
  } catch {
    // signed out all the same
  }
  signOut();
}

function toast(text, bad = false) {
  const shown = byId("toast");
  shown.textContent = text;
  shown.classList.toggle("bad", bad);
  shown.hidden = false;
  clearTimeout(page.toastTimer);
  page.toastTimer = setTimeout(() => {
    shown.hidden = true;
  }, bad ? badToastTime : toastTime);
}

// ----- events -----

function wireEvents() {
  byId("pair-form").addEventListener("submit", submitPairing);
  byId("add").addEventListener("submit", submitAdd);
  byId("menu").addEventListener("click", toggleMenu);
  document.addEventListener("click", closeMenu);
  byId("forget").addEventListener("click", forgetDevice);
  for (const tab of document.querySelectorAll("[role=tab]")) tab.addEventListener("click", () => chooseTab(tab));
  byId("file").addEventListener("change", chooseFile);
  byId("file-button").addEventListener("keydown", (event) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    byId("file").click();
  });
  byId("url").addEventListener("input", () => {
    if (byId("url").value.trim() !== "") forgetFile();
  });
  byId("confirm-cancel").addEventListener("click", () => byId("confirm").close("cancel"));
  byId("confirm-remove").addEventListener("click", () => byId("confirm").close("remove"));
  byId("confirm").addEventListener("close", removalClosed);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState !== "visible") stopPolling();
    else if (page.token) refresh();
  });
}

start();
