-- wrk script: page events of many browser sessions. The sessions were opened before the
-- run (one "path cookie" line each in the file given after "--"); every request posts a
-- change of the page's edit for the next session in turn, each thread starting at a
-- session of its own.
local sessions = {}
local counter = 0
local threads = 0

function setup(thread)
  thread:set("offset", threads)
  threads = threads + 1
end

function init(args)
  for line in io.lines(args[1]) do
    local path, cookie = line:match("^(%S+)%s+(%S+)$")
    if path then sessions[#sessions + 1] = { path = path, cookie = cookie } end
  end
  counter = (offset or 0) * 7919
end

function request()
  counter = counter + 1
  local s = sessions[(counter % #sessions) + 1]
  local body = "c=c3&e=change&q=" .. counter .. "&v=value" .. counter
  return wrk.format("POST", s.path .. "event",
    { ["Cookie"] = s.cookie, ["Content-Type"] = "application/x-www-form-urlencoded" }, body)
end

-- run.sh runs wrk from the repository root.
dofile("bench/web/report.lua")
