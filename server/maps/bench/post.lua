-- wrk: every request is the game's POST with its form body (set by the caller in BODY).
wrk.method = "POST"
wrk.body = os.getenv("BODY") or ""
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
