// Optional members admit null beside their type; counts and ids are
// non-negative integers. Descriptions are the ones the assistant reads.

#include "mcp/tools/input_schemas.h"

namespace harvel::mcp::schema_text {

// Nothing here is required, so a call without arguments lists everything up to the limit. The
// default of 100 and the status words are repeated as constants in tool_bodies.cpp and must change
// together with them. A limit of 0 is accepted and gives no rows, only the totals.
const std::string_view list_args = R"({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "title": "ListArgs",
  "type": "object",
  "properties": {
    "status": {
      "description": "Only downloads with this status: Queued, Downloading, Stopped, Complete or Error.",
      "type": ["string", "null"]
    },
    "search": {
      "description": "Only downloads whose file name or address contains this text (any case).",
      "type": ["string", "null"]
    },
    "limit": {
      "description": "At most this many, newest first (default 100).",
      "type": ["integer", "null"],
      "format": "uint",
      "minimum": 0
    }
  }
})";

// The `\n` in the url text is no line break yet: a raw string keeps the backslash, and the JSON
// parser turns the pair into one. `later` admits no null, and the argument check refuses one too;
// leaving the key out gives false.
const std::string_view add_args = R"({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "title": "AddArgs",
  "type": "object",
  "properties": {
    "url": {
      "description": "The address: http, https, ftp or ftps, or a magnet link (the app then asks the user\nwhich of the torrent's files to take).",
      "type": "string"
    },
    "folder": {
      "description": "The folder to save it in (default: the app's folder for that kind of file).",
      "type": ["string", "null"]
    },
    "file_name": {
      "description": "The file name to save it as (default: from the address or the server).",
      "type": ["string", "null"]
    },
    "later": {
      "description": "true: only add it to the main queue, without starting it now.",
      "type": "boolean",
      "default": false
    }
  },
  "required": ["url"]
})";

// Shared by pause_downloads and resume_downloads. An empty array satisfies this schema;
// mcp_act_on_ids is what refuses it, before a request is made.
const std::string_view ids_args = R"({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "title": "IdsArgs",
  "type": "object",
  "properties": {
    "ids": {
      "description": "Download ids, from list_downloads.",
      "type": "array",
      "items": {"type": "integer", "format": "uint64", "minimum": 0}
    }
  },
  "required": ["ids"]
})";

// delete_files does not travel as a flag: the route turns it into the action word, "delete" or
// "remove".
const std::string_view remove_args = R"({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "title": "RemoveArgs",
  "type": "object",
  "properties": {
    "ids": {
      "description": "Download ids, from list_downloads. A running download must be paused first.",
      "type": "array",
      "items": {"type": "integer", "format": "uint64", "minimum": 0}
    },
    "delete_files": {
      "description": "true: delete the downloaded files from the disk too; false (the default): keep them.",
      "type": "boolean",
      "default": false
    }
  },
  "required": ["ids"]
})";

// A password made of digits must still be sent as text: the argument check accepts a string or
// null here and refuses a number.
const std::string_view extract_args = R"({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "title": "ExtractArgs",
  "type": "object",
  "properties": {
    "ids": {
      "description": "Download ids of finished archives, from list_downloads.",
      "type": "array",
      "items": {"type": "integer", "format": "uint64", "minimum": 0}
    },
    "password": {
      "description": "The archives' password, for one whose extraction says it needs a password.",
      "type": ["string", "null"]
    }
  },
  "required": ["ids"]
})";

// For start_queue, whose route ignores its arguments. The text still goes through Json::parse like
// the others, which throws on malformed JSON.
const std::string_view no_args = R"({"type": "object", "properties": {}})";

}  // namespace harvel::mcp::schema_text
