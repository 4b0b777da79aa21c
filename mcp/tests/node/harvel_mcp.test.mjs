// harvel-mcp as an assistant meets it: the MCP client library from npm
// spawns it over stdio, lists its seven tools, then drives a real
// `harvel --headless` with its automation API on, downloading from the
// loopback server of testing/; with the API off and with harvel stopped
// the results carry isError and the texts the assistant acts on.
//
// Environment: HARVEL_MCP, HARVEL, HARVEL_CLI, HTTP_SERVE (built programs).

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { once } from "node:events";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { setTimeout as pause } from "node:timers/promises";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { LATEST_PROTOCOL_VERSION } from "@modelcontextprotocol/sdk/types.js";

const { HARVEL_MCP, HARVEL, HARVEL_CLI, HTTP_SERVE } = process.env;
// A safety net for a download that never settles, not a measure of speed.
const SETTLE_TRIES = 600;

function environment(data) {
  const env = Object.fromEntries(Object.entries(process.env).filter(([key]) => !key.startsWith("QRV_")));
  return { ...env, QRV_DATA_DIR: data, QRV_REMOTE: "off" };
}

async function firstLine(child) {
  const lines = createInterface({ input: child.stdout });
  const [line] = await once(lines, "line");
  return line;
}

async function connect(data) {
  const transport = new StdioClientTransport({ command: HARVEL_MCP, args: [], env: environment(data), stderr: "pipe" });
  let negotiated;
  const setProtocolVersion = transport.setProtocolVersion?.bind(transport);
  transport.setProtocolVersion = (version) => {
    negotiated = version;
    setProtocolVersion?.(version);
  };
  const client = new Client({ name: "harvel-node-test", version: "1.0.0" });
  await client.connect(transport);
  return { client, negotiated: () => negotiated };
}

function textOf(result) {
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, "text");
  return result.content[0].text;
}

async function call(client, name, args) {
  const result = await client.callTool({ name, arguments: args });
  return { text: textOf(result), isError: result.isError === true };
}

async function listed(client, args = {}) {
  const result = await call(client, "list_downloads", args);
  assert.equal(result.isError, false, result.text);
  return JSON.parse(result.text);
}

// Until the list shows `id` with one of the statuses.
async function settled(client, id, statuses) {
  for (let tries = 0; tries < SETTLE_TRIES; ++tries) {
    const row = (await listed(client)).downloads.find((download) => download.id === id);
    if (row && statuses.includes(row.status)) return row;
    await pause(100);
  }
  throw new Error(`download ${id} never reached ${statuses}`);
}

test("harvel-mcp with the MCP client library", async (t) => {
  const folder = mkdtempSync(join(tmpdir(), "harvel-mcp-node-"));
  const data = join(folder, "data");
  const server = spawn(HTTP_SERVE, ["/whole.bin=300000", "/slow.bin=50000000"], { stdio: ["pipe", "pipe", "inherit"] });
  const port = Number((await firstLine(server)).split(" ")[1]);
  const harvel = spawn(HARVEL, ["--headless", "--data", data, "--downloads", join(data, "dl")], {
    env: environment(data), stdio: ["ignore", "pipe", "inherit"] });
  await firstLine(harvel);  // the remote's state: the loop runs from then on
  const { client, negotiated } = await connect(data);
  t.after(async () => {
    await client.close();
    harvel.kill("SIGTERM");
    server.stdin.end();
    rmSync(folder, { recursive: true, force: true });
  });

  await t.test("the revision asked for comes back unchanged", () => {
    assert.equal(negotiated(), LATEST_PROTOCOL_VERSION);
    assert.deepEqual(client.getServerVersion(), { name: "harvel", version: "0.5.3" });
    assert.deepEqual(client.getServerCapabilities(), { tools: {} });
    assert.match(client.getInstructions(), /^Controls Harvel, the download manager running on this computer\./);
  });

  await t.test("seven tools, sorted, with descriptions, schemas and hints", async () => {
    const { tools } = await client.listTools();
    assert.deepEqual(tools.map((tool) => tool.name), ["add_download", "extract_downloads", "list_downloads",
      "pause_downloads", "remove_downloads", "resume_downloads", "start_queue"]);
    const byName = Object.fromEntries(tools.map((tool) => [tool.name, tool]));
    assert.equal(byName.start_queue.description, "Starts Harvel's main download queue.");
    assert.equal(byName.add_download.inputSchema.title, "AddArgs");
    assert.deepEqual(byName.add_download.inputSchema.required, ["url"]);
    assert.equal(byName.list_downloads.inputSchema.required, undefined);
    assert.deepEqual(byName.start_queue.inputSchema, { type: "object", properties: {} });
    assert.deepEqual(byName.list_downloads.annotations, { readOnlyHint: true, openWorldHint: false });
    assert.deepEqual(byName.add_download.annotations, { title: "Download a file to disk", readOnlyHint: false,
      destructiveHint: false, openWorldHint: true });
    for (const tool of tools) assert.equal(tool.title, undefined);
  });

  await t.test("with the automation API off the tools say how to turn it on", async () => {
    const refused = await call(client, "list_downloads", {});
    assert.deepEqual(refused, { isError: true, text: "Harvel's automation API is off. Ask the user to turn it on " +
      "once with `harvel-cli api on` (it stays on), then try again." });
  });

  const cli = spawnSync(HARVEL_CLI, ["api", "on"], { env: environment(data), encoding: "utf8" });
  assert.equal(cli.status, 0, cli.stderr);

  const whole = `http://127.0.0.1:${port}/whole.bin`;
  const slow = `http://127.0.0.1:${port}/slow.bin?rate=20000`;
  let wholeRow;
  let slowRow;

  await t.test("add_download, then list_downloads shows it", async () => {
    assert.deepEqual(await call(client, "add_download", { url: ` ${whole} ` }),
      { isError: false, text: `Added ${whole} and started it. list_downloads shows its progress.` });
    const first = (await listed(client)).downloads[0];
    wholeRow = await settled(client, first.id, ["Complete"]);
    assert.equal(wholeRow.url, whole);
    assert.equal(wholeRow.size, 300000);
    assert.ok(existsSync(wholeRow.path), wholeRow.path);
    assert.deepEqual(await call(client, "add_download", { url: slow }),
      { isError: false, text: `Added ${slow} and started it. list_downloads shows its progress.` });
    const all = await listed(client);
    assert.equal(all.matching, 2);
    slowRow = all.downloads[0];
    assert.ok(slowRow.id > wholeRow.id, "newest first");
    assert.deepEqual(Object.keys(slowRow), [...Object.keys(slowRow)].sort());
    assert.deepEqual((await listed(client, { status: " COMPLETE " })).downloads.map((row) => row.id), [wholeRow.id]);
    assert.deepEqual((await listed(client, { search: "SLOW" })).downloads.map((row) => row.id), [slowRow.id]);
    const cut = await listed(client, { limit: 1 });
    assert.deepEqual([cut.matching, cut.downloads.map((row) => row.id)], [2, [slowRow.id]]);
    assert.deepEqual(await call(client, "add_download", { url: "file:///etc/passwd" }), { isError: true,
      text: "\"file:///etc/passwd\" isn't an address Harvel downloads: it takes http, https, ftp and ftps addresses " +
        "and magnet links." });
    // A C1 control (NEL) or a direction control is refused, and the answer
    // shows it escaped, never raw.
    for (const [address, shown] of [["http://127.0.0.1:9/tiny.bin\u0085evil", "tiny.bin\\u{85}evil"],
                                    ["http://127.0.0.1:9/\u202Egnp.exe", "\\u{202e}gnp.exe"],
                                    ["http://127.0.0.1:9/a\u2066b", "a\\u{2066}b"],
                                    ["http://127.0.0.1:9/a\u2028Added b", "a\\u{2028}Added b"]]) {
      assert.deepEqual(await call(client, "add_download", { url: address }), { isError: true,
        text: `"http://127.0.0.1:9/${shown}" isn't an address Harvel downloads: ` +
          "the address holds a control character." });
    }
    // Invisible characters, which make a look-alike of another address.
    for (const [address, shown] of [["http://exa\u200Bmple.com/a.bin", "exa\\u{200b}mple.com/a.bin"],
                                    ["http://example.com/\uFEFFa.bin", "example.com/\\u{feff}a.bin"],
                                    ["http://example.com/a\u2060.bin", "example.com/a\\u{2060}.bin"]]) {
      assert.deepEqual(await call(client, "add_download", { url: address }), { isError: true,
        text: `"http://${shown}" isn't an address Harvel downloads: the address holds an invisible character.` });
    }
    assert.equal((await listed(client)).matching, 2, "nothing was added");
  });

  await t.test("pause_downloads and resume_downloads act on the running download", async () => {
    await settled(client, slowRow.id, ["Downloading"]);
    assert.deepEqual(JSON.parse((await call(client, "pause_downloads", { ids: [slowRow.id] })).text),
      { done: [slowRow.id], skipped: [] });
    await settled(client, slowRow.id, ["Stopped"]);
    assert.deepEqual(JSON.parse((await call(client, "resume_downloads", { ids: [slowRow.id] })).text),
      { done: [slowRow.id], skipped: [] });
    await settled(client, slowRow.id, ["Downloading"]);
    assert.deepEqual(JSON.parse((await call(client, "pause_downloads", { ids: [slowRow.id] })).text),
      { done: [slowRow.id], skipped: [] });
    await settled(client, slowRow.id, ["Stopped"]);
  });

  await t.test("remove_downloads with delete_files takes the file off the disk", async () => {
    assert.deepEqual(JSON.parse((await call(client, "remove_downloads", { ids: [wholeRow.id], delete_files: true }))
      .text), { done: [wholeRow.id], skipped: [] });
    // The answer comes once the list without the row is saved; its file
    // goes right after, on a job of its own.
    for (let tries = 0; tries < SETTLE_TRIES && existsSync(wholeRow.path); ++tries) await pause(100);
    assert.equal(existsSync(wholeRow.path), false);
    assert.deepEqual(JSON.parse((await call(client, "remove_downloads", { ids: [slowRow.id] })).text),
      { done: [slowRow.id], skipped: [] });
    assert.equal((await listed(client)).matching, 0);
  });

  await t.test("start_queue", async () => {
    assert.deepEqual(await call(client, "start_queue", {}), { isError: false, text: "Started the main download queue." });
  });

  await t.test("bad arguments are a tool error, not a protocol error", async () => {
    assert.deepEqual(await call(client, "pause_downloads", { ids: "1" }), { isError: true,
      text: "The argument `ids` must be a list of download ids (whole numbers of 0 or more, from list_downloads); " +
        "it was \"1\"." });
  });

  await t.test("with harvel stopped the tools say it isn't running", async () => {
    harvel.kill("SIGTERM");
    await once(harvel, "exit");
    const stopped = await call(client, "list_downloads", { status: "done" });
    assert.equal(stopped.isError, true);
    assert.match(stopped.text, /^Harvel isn't running\. Ask the user to start it, then try again\. \(not running: /);
  });
});
