-- wrk script for scripts/load: checks every answer against the one expected
-- (status 200 and a body byte for byte equal to the file named by
-- EXPECTED_BODY). With ACCEPT_REFUSED set, a 500 answer whose body names
-- PostgreSQL's "too many clients" refusal is counted apart instead of as
-- bad. At the end it prints, for the caller to read (latency in
-- microseconds):
--   CHECK requests=N ok=N refused=N bad_status=N bad_body=N connect=N read=N write=N timeout=N
--   LATENCY rps=X p50=N p90=N p99=N max=N
--   FIRST_BAD <what the first bad answer was>   (only when there was one)

local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  local file = assert(io.open(os.getenv("EXPECTED_BODY"), "rb"))
  expected = file:read("*a")
  file:close()
  accept_refused = os.getenv("ACCEPT_REFUSED") ~= nil
  ok = 0
  refused = 0
  bad_status = 0
  bad_body = 0
  first_bad = ""
end

function response(status, headers, body)
  if status == 200 and body == expected then
    ok = ok + 1
  elseif status == 500 and accept_refused and string.find(body, "too many clients", 1, true) then
    refused = refused + 1
  elseif status ~= 200 then
    bad_status = bad_status + 1
    if first_bad == "" then first_bad = "status " .. status .. ": " .. string.sub(body or "", 1, 300) end
  else
    bad_body = bad_body + 1
    if first_bad == "" then first_bad = "a body of " .. #body .. " bytes instead of " .. #expected end
  end
end

function done(summary, latency, requests)
  local o, r, s, b, first = 0, 0, 0, 0, ""
  for _, thread in ipairs(threads) do
    o = o + thread:get("ok")
    r = r + thread:get("refused")
    s = s + thread:get("bad_status")
    b = b + thread:get("bad_body")
    if first == "" then first = thread:get("first_bad") end
  end
  local e = summary.errors
  io.write(string.format(
    "CHECK requests=%d ok=%d refused=%d bad_status=%d bad_body=%d connect=%d read=%d write=%d timeout=%d\n",
    summary.requests, o, r, s, b, e.connect, e.read, e.write, e.timeout))
  io.write(string.format("LATENCY rps=%.2f p50=%d p90=%d p99=%d max=%d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50), latency:percentile(90),
    latency:percentile(99), latency.max))
  if first ~= "" then
    local line = string.gsub(first, "[\r\n]", " ")
    io.write("FIRST_BAD " .. line .. "\n")
  end
end
