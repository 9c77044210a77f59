-- Accepting a request also writes the pair's streak row (at 0), so that
-- both friends hear the new friendship on their live channel, and so that
-- unfriending or blocking, which delete that row, reach the other side too.
CREATE OR REPLACE FUNCTION public.accept_friend_request(request_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  me uuid := internal.require_social();
  r public.friend_requests;
BEGIN
  SELECT * INTO r FROM public.friend_requests f
   WHERE f.id = request_id AND f.to_user = me AND f.status = 'pending' FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'request not found' USING ERRCODE = 'P0002';
  END IF;
  IF internal.is_blocked_between(r.from_user, me) OR NOT internal.social_open(r.from_user) THEN
    RAISE EXCEPTION 'blocked relationship' USING ERRCODE = '42501';
  END IF;
  UPDATE public.friend_requests SET status = 'accepted', responded_at = now() WHERE id = r.id;
  INSERT INTO public.friendships (user_id, friend_id) VALUES (me, r.from_user), (r.from_user, me)
    ON CONFLICT DO NOTHING;
  INSERT INTO public.friend_streaks (user_a, user_b) VALUES (least(me, r.from_user), greatest(me, r.from_user))
    ON CONFLICT DO NOTHING;
END
$$;
REVOKE ALL ON FUNCTION public.accept_friend_request(uuid) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.accept_friend_request(uuid) TO authenticated;
