// Asks the host what the real extension asks first (a greeting, a
// download, a video look-up) and posts the answers, or the browser's
// errors, to the test's loopback server named in report.js, which may
// also name the messages to send instead (`testMessages`).
if (typeof importScripts === "function") importScripts("report.js");

const api = globalThis.browser ?? globalThis.chrome;
const messages = globalThis.testMessages ?? [
  {hello: true, v: "1.0"},
  {url: "https://files.example/a.zip", referrer: "https://files.example/"},
  {videoLookup: {page: "https://v.example/watch", title: "A film"}},
];

async function ask(message) {
  try {
    return await api.runtime.sendNativeMessage("com.harvel.host", message);
  } catch (error) {
    return {browserError: String(error && error.message ? error.message : error)};
  }
}

(async () => {
  const answers = [];
  for (const message of messages) answers.push(await ask(message));
  await fetch(globalThis.reportAddress, {method: "POST", body: JSON.stringify(answers)});
})();
