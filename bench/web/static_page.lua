-- wrk script: the same server answering its static session-timeout page, reported like
-- session_events.lua.
wrk.method = "GET"
wrk.path = "/sessiontimeout.html"

-- run.sh runs wrk from the repository root.
dofile("bench/web/report.lua")
